// What the browser tests share: the page server on loopback, the browser
// (Debian's Chromium or Firefox ESR, headless: browsers.mjs, LMR_BROWSER),
// pages written for a test, the fixture movies compiled by our lmrc, and
// reference pictures rendered by our lmr2png. Paths come from the
// environment (run_tests.sh sets them):
//   LMR_WEB_SITE  the built site (build/web/www)
//   LMR_TOOLS     the folder with the native lmrc and lmr2png
//   LMR_SAMPLES   the compiled sample movies
//   LMR_WEB_EXTENSION  the built browser extension (beside the site)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';

import { startServer } from '../serve.mjs';
import { browserName, launchBrowser } from './browsers.mjs';

export { browserName, launchBrowser };

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const fromEnv = (name, fallback) => path.resolve(root, process.env[name] ?? fallback);
export const site = fromEnv('LMR_WEB_SITE', 'build/web/www');
export const tools = fromEnv('LMR_TOOLS', 'build/native-tests/bin');
export const samples = fromEnv('LMR_SAMPLES', 'build/native-tests/samples');
// The browser extension, built beside the site.
export const extension = fromEnv('LMR_WEB_EXTENSION', path.join(path.dirname(site), 'extension'));

// One test file's world: a scratch folder served at /t/ beside the site
// (at /) and the samples (at /samples/), and a browser (with the extension
// in `extension`, a folder, when given). close() ends both.
export async function openWorld({ extension } = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-web-'));
  const { server, url } = await startServer({ root: site, mounts: { '/samples/': samples, '/t/': work } });
  const browser = await launchBrowser({ extension });
  return {
    work,
    url,
    browser,
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(work, { recursive: true, force: true });
    },
  };
}

// Compiles web/tests/fixtures/NAME.lms into the scratch folder; answers
// the movie's path there.
export function compileFixture(world, name) {
  const out = path.join(world.work, `${name}.lmr`);
  execFileSync(path.join(tools, 'lmrc'), [path.join(here, 'fixtures', `${name}.lms`), '-o', out]);
  return out;
}

// lmr2png's picture of a movie as RGBA bytes (alpha 255), with its options
// (frame, size, quality, scale, salign, bgcolor); exit status 3 (the frame
// was not reached: the picture shows the last complete one) counts too.
export function referencePixels(world, movie, options = {}) {
  const out = path.join(world.work, `reference-${process.pid}-${Date.now()}-${Math.random()}.png`);
  const args = [movie, '-o', out, '--format', '7'];
  for (const [name, value] of Object.entries(options)) args.push(`--${name}`, String(value));
  try {
    execFileSync(path.join(tools, 'lmr2png'), args, { stdio: 'pipe' });
  } catch (problem) {
    if (problem.status !== 3) throw problem;
  }
  const png = PNG.sync.read(fs.readFileSync(out));
  fs.rmSync(out);
  return { width: png.width, height: png.height, data: new Uint8Array(png.data) };
}

// Writes a page of `body` into the scratch folder, with the element's
// module loaded, and opens it in a new browser page at the device pixel
// ratio asked for. Page errors gather in page.errors.
export async function openPage(world, name, body,
  { viewport = { width: 800, height: 600 }, deviceScaleFactor = 1, init } = {}) {
  fs.writeFileSync(path.join(world.work, `${name}.html`),
    `<!doctype html><html><head><meta charset="utf-8"><script type="module" src="/lumora-movie.js"></script>` +
    `<style>body{margin:0}</style></head><body>${body}</body></html>`);
  const page = await world.browser.newPage({ viewport, deviceScaleFactor });
  page.errors = [];
  page.on('pageerror', (problem) => page.errors.push(problem.message));
  if (init !== undefined) await page.addInitScript(init);
  await page.goto(`${world.url}t/${name}.html`);
  return page;
}

// Waits until the element's file is all in and what it drew has reached
// the canvas (two of the browser's frames later).
export async function waitLoaded(page, selector = 'lumora-movie') {
  await page.waitForFunction((s) => document.querySelector(s)?.loaded === true, selector);
  await settle(page);
}

export function settle(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The element's canvas as RGBA bytes, with the frame the element shows
// (read at the same moment, so no frame of a playing movie comes between).
export async function canvasPixels(page, selector = 'lumora-movie') {
  const { width, height, base64, frame } = await page.evaluate((s) => {
    const element = document.querySelector(s);
    const canvas = element.shadowRoot.querySelector('canvas');
    const shown = { width: canvas.width, height: canvas.height, base64: '', frame: element.CurrentFrame() };
    if (canvas.width === 0 || canvas.height === 0) return shown;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { ...shown, base64: btoa(text) };
  }, selector);
  return { width, height, frame, data: new Uint8Array(Buffer.from(base64, 'base64')) };
}

// How two pictures differ: null when they are the same size and every
// byte is equal, else a short description.
export function pictureDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  }
  let differing = 0;
  let first = -1;
  for (let i = 0; i < actual.data.length; i += 4) {
    if (actual.data[i] !== expected.data[i] || actual.data[i + 1] !== expected.data[i + 1] ||
        actual.data[i + 2] !== expected.data[i + 2] || actual.data[i + 3] !== expected.data[i + 3]) {
      if (first < 0) first = i / 4;
      differing += 1;
    }
  }
  if (differing === 0) return null;
  const at = `(${first % actual.width}, ${Math.floor(first / actual.width)})`;
  const show = (p) => Array.from(p.data.subarray(first * 4, first * 4 + 4)).join(',');
  return `${differing} pixels differ, the first at ${at}: ${show(actual)} against ${show(expected)}`;
}

// The colour of one canvas pixel as 0xRRGGBB.
export function pixelAt(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return (picture.data[i] << 16) | (picture.data[i + 1] << 8) | picture.data[i + 2];
}

// A short digest of a picture, to tell frames apart.
export function digest(picture) {
  let h = 0x811c9dc5;
  for (const byte of picture.data) h = Math.imul(h ^ byte, 0x01000193) >>> 0;
  return h;
}

// Where the middle of the element's canvas pixel (x, y) is on the page
// (a canvas pixel is a CSS pixel only at a device pixel ratio of 1).
export async function pagePoint(page, x, y, selector = 'lumora-movie') {
  return page.evaluate(([s, px, py]) => {
    const canvas = document.querySelector(s).shadowRoot.querySelector('canvas');
    const box = canvas.getBoundingClientRect();
    return {
      x: box.left + (px + 0.5) * box.width / canvas.width,
      y: box.top + (py + 0.5) * box.height / canvas.height,
    };
  }, [selector, x, y]);
}

// Polls `probe` until `done(value)` holds; answers the last value. The
// limit is generous: a loaded machine slows the browser, not the result.
export async function eventually(probe, done, { limitMillis = 20000, everyMillis = 50 } = {}) {
  const end = Date.now() + limitMillis;
  for (;;) {
    const value = await probe();
    if (done(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, everyMillis));
  }
}

// Calls a page script method of the element and answers its result.
export function call(page, method, ...args) {
  return page.evaluate(([m, a]) => document.querySelector('lumora-movie')[m](...a), [method, args]);
}
