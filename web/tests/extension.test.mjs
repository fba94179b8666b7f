// The browser extension, loaded into the browser: an old page plays its
// movie with nothing added to it, a link to a movie file opens the movie in
// the full-window player, and the popup's switch turns the extension off
// and on again for one site.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  canvasPixels, eventually, extension, openWorld, pictureDifference, referencePixels, samples, settle,
} from './harness.mjs';

let world;
before(async () => { world = await openWorld({ extension }); });
after(async () => { await world.close(); });

const windmill = path.join(samples, 'windmill.lmr');
const OldPage = '<html><head><title>old</title></head><body style="margin:0">' +
  '<embed src="/samples/windmill.lmr" width=276 height=200 quality=high play=false></body></html>';

// An old page as it stands, from the test server, or from it under the
// name of another site.
async function openOld(name, html = OldPage, site = world.url) {
  fs.writeFileSync(path.join(world.work, `${name}.html`), html);
  const page = await world.browser.newPage();
  page.errors = [];
  page.on('pageerror', (problem) => page.errors.push(problem.message));
  await page.goto(`${site}t/${name}.html`);
  return page;
}

const loaded = (page) => page.waitForFunction(() => document.querySelector('lumora-movie')?.loaded === true);
const LinkPage = '<html><body><a id=movie href="/samples/windmill.lmr">the windmill</a></body></html>';

// Waits until the page shows a document whose address ends in `file`, as
// the document itself says (a driver's own idea of the address may lag
// behind a navigation the page made); none while one goes on.
function waitForDocument(page, file) {
  const where = () => page.evaluate(() => location.pathname).catch(() => '');
  return eventually(where, (pathname) => pathname.endsWith(`/${file}`));
}

// Clicks the page's link to a movie file: the extension's full-window
// player comes in its place.
async function followMovieLink(page) {
  const link = await page.locator('#movie').boundingBox();
  await page.mouse.click(link.x + 5, link.y + 5);
  await waitForDocument(page, 'player.html');
}

// One of the extension's pages, opened from its full-window player (a
// driver may not open an extension's page itself), which a link on
// another site than the one under test leads to.
async function openExtensionPage(file) {
  const page = await openOld('to-extension', LinkPage, world.url.replace('127.0.0.1', 'localhost'));
  await followMovieLink(page);
  await page.evaluate((f) => location.assign(f), file);
  await waitForDocument(page, file.split('?')[0]);
  return page;
}

test('an unchanged old page plays its movie', async () => {
  const page = await openOld('unchanged');
  await loaded(page);
  await settle(page);
  const expected = referencePixels(world, windmill, { size: '276x200', quality: 'high' });
  assert.equal(pictureDifference(await canvasPixels(page), expected), null);
  assert.equal(await page.evaluate(() => document.embeds[0].TotalFrames()), 36);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a link to a movie file opens it in the full-window player', async () => {
  const page = await openOld('link', LinkPage);
  await followMovieLink(page);
  await loaded(page);
  const shown = await page.evaluate(() => {
    const movie = document.querySelector('lumora-movie');
    const canvas = movie.shadowRoot.querySelector('canvas');
    return { title: document.title, src: movie.getAttribute('src'), fullpage: movie.hasAttribute('fullpage'),
      size: [canvas.width, canvas.height], frames: movie.TotalFrames(), playing: movie.IsPlaying() };
  });
  assert.deepEqual(shown, { title: 'windmill.lmr', src: `${world.url}samples/windmill.lmr`, fullpage: true,
    size: [800, 600], frames: 36, playing: true });
  // The whole window, as the movie's frame fits it: held, so the frame
  // shown is the frame drawn.
  await page.evaluate(() => document.querySelector('lumora-movie').StopPlay());
  await settle(page);
  const picture = await canvasPixels(page);
  // With no page parameters the quality is the plug-in's default, "autolow":
  // it starts low and turns high while frames come fast enough.
  const differences = ['low', 'high'].map((quality) => pictureDifference(picture,
    referencePixels(world, windmill, { size: '800x600', quality, frame: picture.frame })));
  assert.ok(differences.includes(null), `frame ${picture.frame}: ${differences.join('; ')}`);
  await page.close();
});

test('the popup switches the extension off for a site, and on again', async () => {
  const page = await openOld('switch');
  await loaded(page);
  const toggle = async () => {
    const settings = await openExtensionPage('popup.html?site=127.0.0.1');
    await settings.waitForFunction(() => document.getElementById('enabled')?.disabled === false);
    const box = await settings.locator('#enabled').boundingBox();
    const before = await settings.evaluate(() => document.getElementById('enabled').checked);
    await settings.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await eventually(() => settings.evaluate(() => chrome.storage.local.get('disabledSites')),
      (stored) => (stored.disabledSites ?? []).includes('127.0.0.1') === before);
    await settings.close();
  };
  await toggle();
  const off = await openOld('switch');
  await settle(off);
  assert.equal(await off.evaluate(() => [document.querySelectorAll('lumora-movie').length, document.embeds.length]).then(String), '0,1');
  await off.close();
  await toggle();
  const on = await openOld('switch');
  await loaded(on);
  await on.close();
  await page.close();
});
