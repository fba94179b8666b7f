// The web player's frame benchmark (web/bench/run_bench.sh builds and runs
// it, in Chromium and then in Firefox): the windmill sample's frame times
// in the headless browser (LMR_BROWSER) against the native build of the
// same code, the element's own frame cost at device pixel ratios 1 and 2,
// twenty movies on one page at both ratios, and the module's size.
//
//   node web/bench/frame_bench.mjs NATIVE-BENCH WEB-TREE MOVIE [ROUNDS]
//
// NATIVE-BENCH is build/web-bench/frame_bench, WEB-TREE build/web (with
// www/ and bench/ built), MOVIE the compiled windmill sample.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { browserName, launchBrowser } from '../tests/browsers.mjs';
import { startServer } from '../serve.mjs';

const [nativeBench, webTree, movie, roundsText = '9'] = process.argv.slice(2);
if (movie === undefined) {
  process.stderr.write('usage: node frame_bench.mjs NATIVE-BENCH WEB-TREE MOVIE [ROUNDS]\n');
  process.exit(2);
}
const rounds = Number(roundsText);
const Width = 550;
const Height = 400;
// How long the element's frames are watched, in seconds.
const WatchSeconds = 5;

const native = JSON.parse(execFileSync(nativeBench, [movie, String(Width), String(Height), String(rounds)], { encoding: 'utf8' }));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-bench-'));
fs.copyFileSync(movie, path.join(work, 'movie.lmr'));
const page = (body) => `<!doctype html><meta charset="utf-8"><style>body{margin:0}</style>${body}`;
fs.writeFileSync(path.join(work, 'frames.html'), page(`<script type="module">
  import createFrameBench from '/bench/frame-bench.js';
  const bench = await createFrameBench();
  const bytes = new Uint8Array(await (await fetch('movie.lmr')).arrayBuffer());
  window.result = bench.timeFrames(bytes, ${Width}, ${Height}, ${rounds});
</script>`));
const movies = (count, w, h) => Array.from({ length: count }, () =>
  `<lumora-movie src="movie.lmr" width=${w} height=${h} quality=high></lumora-movie>`).join('');
fs.writeFileSync(path.join(work, 'one.html'), page(`<script type="module" src="/lumora-movie.js"></script>${movies(1, Width, Height)}`));
fs.writeFileSync(path.join(work, 'twenty.html'), page(`<script type="module" src="/lumora-movie.js"></script>${movies(20, 110, 80)}`));

const { server, url } = await startServer({
  root: path.join(webTree, 'www'), mounts: { '/bench/': path.join(webTree, 'bench'), '/t/': work },
});
const browser = await launchBrowser();

async function open(name, deviceScaleFactor = 1, viewport = { width: 1200, height: 800 }) {
  const tab = await browser.newPage({ viewport, deviceScaleFactor });
  await tab.goto(`${url}t/${name}`);
  return tab;
}

// Every element's frame clock timed, for WatchSeconds once all are loaded:
// the ticks each got, and the median time a tick took (step, render and
// copy to the canvas; Chromium's clock counts in steps of 0.1 ms).
async function watchTicks(tab) {
  await tab.waitForFunction(() => [...document.querySelectorAll('lumora-movie')].every((m) => m.loaded));
  return tab.evaluate((seconds) => new Promise((resolve) => {
    const elements = [...document.querySelectorAll('lumora-movie')];
    const ticks = elements.map(() => []);
    elements.forEach((element, i) => {
      const player = element._player;
      const timer = player.timer.bind(player);
      // The element's timers look the method up at every call.
      player.timer = (id) => {
        const start = performance.now();
        timer(id);
        if (id === 1) ticks[i].push(performance.now() - start);
      };
    });
    setTimeout(() => {
      const all = ticks.flat().sort((a, b) => a - b);
      resolve({ counts: ticks.map((t) => t.length), medianMillis: all[Math.floor(all.length / 2)] ?? 0 });
    }, seconds * 1000);
  }), WatchSeconds);
}

const framesTab = await open('frames.html');
await framesTab.waitForFunction(() => window.result !== undefined, null, { timeout: 120000 });
const web = await framesTab.evaluate(() => window.result);
const one = await watchTicks(await open('one.html'));
const oneDense = await watchTicks(await open('one.html', 2));
const twenty = await watchTicks(await open('twenty.html'));
const twentyDense = await watchTicks(await open('twenty.html', 2));
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });

const wasm = fs.readFileSync(path.join(webTree, 'www', 'lumora-player.wasm'));
const glue = fs.readFileSync(path.join(webTree, 'www', 'lumora-player.js'));
const element = fs.readFileSync(path.join(webTree, 'www', 'lumora-movie.js'));
const gzip = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;
const expected = WatchSeconds * 18;
const fixed = (v, d = 1) => v.toFixed(d).padStart(9);

const browserLabel = browserName === 'firefox' ? 'Firefox' : 'Chromium';
console.log(`windmill.lmr, ${native.frames} frames at ${Width} x ${Height}, high quality, median of ${rounds} rounds`);
console.log(`                                   native ${browserLabel.padStart(10)}      ratio`);
console.log(`lmr2png's render, us per frame ${fixed(native.renderMicros)} ${fixed(web.renderMicros)} ${fixed(web.renderMicros / native.renderMicros, 2)}`);
console.log(`player's step, us per frame    ${fixed(native.playMicros)} ${fixed(web.playMicros)} ${fixed(web.playMicros / native.playMicros, 2)}`);
const tickLine = (ratio, ticks) => console.log(`element's tick with the canvas copy at ratio ${ratio}, median:` +
  ` ${(ticks.medianMillis * 1000).toFixed(0)} us (${ticks.counts[0]} ticks of ${expected} in ${WatchSeconds} s)`);
tickLine(1, one);
tickLine(2, oneDense);
const tickRatio = oneDense.medianMillis / one.medianMillis;
console.log(`tick at ratio 2 against ratio 1: ${tickRatio.toFixed(2)} times (goal: at most 4, the ratio of pixels):` +
  ` ${tickRatio <= 4 ? 'met' : 'NOT MET'}`);
const twentyLine = (ratio, ticks) => {
  const reached = ticks.counts.reduce((a, b) => a + b, 0);
  console.log(`20 movies of 110 x 80 on one page at ratio ${ratio}: ${reached} of ${20 * expected} frames in` +
    ` ${WatchSeconds} s (${(100 * reached / (20 * expected)).toFixed(0)}%, the slowest ${Math.min(...ticks.counts)}),` +
    ` median tick ${(ticks.medianMillis * 1000).toFixed(0)} us`);
};
twentyLine(1, twenty);
twentyLine(2, twentyDense);
console.log(`module: lumora-player.wasm ${wasm.length} bytes (${gzip(wasm)} gzipped),` +
  ` lumora-player.js ${glue.length} (${gzip(glue)}), lumora-movie.js ${element.length} (${gzip(element)})`);
