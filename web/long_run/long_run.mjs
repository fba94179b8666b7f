// The web player's long run: hours of play must leak nothing. In one
// headless browser (LMR_BROWSER; web/long_run/run_long_run.sh runs both):
//   1. players made, loaded, played a moment and removed, CYCLES times in a
//      row, in every way a page does it (web/tests/movie_cycles.mjs);
//   2. then ELEMENTS windmills left playing for MINUTES minutes;
//   3. then those removed too.
// Before and after each phase it reads the page's figures
// (web/tests/live_handles.mjs): the module's heap in use, the size of its
// WebAssembly memory, the JavaScript values C++ holds, the live timers and
// the listeners; it prints them as a table and exits with status 1 when one
// has not come back or grew beyond its bound (see the checks below).
//
//   node web/long_run/long_run.mjs [--cycles N] [--minutes N] [--elements N]
//
// LMR_WEB_SITE is the built site, LMR_SAMPLES the compiled samples (as for
// the tests, web/tests/harness.mjs).
import { parseArgs } from 'node:util';

import { browserName, openPage, openWorld } from '../tests/harness.mjs';
import { installLiveHandles, liveFigures } from '../tests/live_handles.mjs';
import { CycleKinds, cyclePage, quiet, runCycles } from '../tests/movie_cycles.mjs';

const { values: options } = parseArgs({
  options: {
    cycles: { type: 'string', default: '1000' },
    minutes: { type: 'string', default: '10' },
    elements: { type: 'string', default: '20' },
  },
});
const cycles = Number(options.cycles);
const minutes = Number(options.minutes);
const elements = Number(options.elements);
// Cycles per call into the page, so progress shows and no call runs long.
const Batch = 100;
// Play before the first figures of the playing phase: every movie has gone
// round its loop and every canvas has been painted whole.
const WarmMillis = 10000;

const log = (text) => process.stderr.write(`${text}\n`);
const world = await openWorld();
const page = await openPage(world, 'long-run', cyclePage,
  { viewport: { width: 1280, height: 800 }, init: installLiveHandles });

// Chromium lets the driver ask for a full garbage collection, after which
// the listeners of removed nodes still alive are removed nodes something
// keeps; and it tells the JavaScript heap's size. Firefox's driver has
// neither: null.
async function collectGarbage() {
  if (browserName !== 'chromium') return null;
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usedSize;
}

const playingNow = () => page.evaluate(() =>
  [...document.querySelectorAll('lumora-movie')].filter((movie) => movie.IsPlaying()).length);

async function figures(moment, playing) {
  await quiet(page);
  const jsHeap = await collectGarbage();
  return { moment, ...await liveFigures(page), jsHeap, playing: playing ?? await playingNow() };
}

// The playing movies (counted first) stopped and at frame 0, so their
// figures compare whatever frame each was at; then they play on.
async function atRest(moment) {
  const playing = await playingNow();
  await page.evaluate(() => document.querySelectorAll('lumora-movie').forEach((movie) => {
    movie.StopPlay();
    movie.GotoFrame(0);
  }));
  const shown = await figures(moment, playing);
  await page.evaluate(() => document.querySelectorAll('lumora-movie').forEach((movie) => movie.Play()));
  return shown;
}

const sleep = (millis) => new Promise((resolve) => setTimeout(resolve, millis));
const rows = [];

// ---- 1. Made and removed, CYCLES times -------------------------------------
// A first round of every kind makes what the module makes once (first
// allocations, the polyfill's player loaded); the start is after it.
await runCycles(page, { count: CycleKinds.length });
rows.push(await figures('start'));
const cyclesStart = Date.now();
for (let done = 0; done < cycles; done += Batch) {
  const count = Math.min(Batch, cycles - done);
  await runCycles(page, { from: CycleKinds.length + done, count });
  log(`${browserName}: ${done + count} of ${cycles} cycles, ${((Date.now() - cyclesStart) / 1000).toFixed(0)} s`);
}
rows.push(await figures(`after ${cycles} cycles`));

// ---- 2. ELEMENTS playing for MINUTES minutes --------------------------------
await page.evaluate((count) => {
  const stage = document.getElementById('stage');
  for (let i = 0; i < count; i += 1) {
    const movie = document.createElement('lumora-movie');
    for (const [name, value] of Object.entries({ src: '/samples/windmill.lmr', width: '110', height: '80', quality: 'high' })) {
      movie.setAttribute(name, value);
    }
    stage.append(movie);
  }
}, elements);
// Waited for in the page: a driver's own wait (waitForFunction) would put
// listeners of its own on the window.
await page.evaluate(async () => {
  while (![...document.querySelectorAll('lumora-movie')].every((movie) => movie.loaded)) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
});
await sleep(WarmMillis);
rows.push(await atRest(`${elements} playing, at rest`));
const playStart = Date.now();
for (let minute = 1; minute <= minutes; minute += 1) {
  await sleep(playStart + minute * 60000 - Date.now());
  rows.push(await figures(`${elements} playing, minute ${minute}`));
  log(`${browserName}: ${minute} of ${minutes} minutes`);
}
rows.push(await atRest(`${elements} playing ${minutes} min, at rest`));

// ---- 3. All removed -----------------------------------------------------------
await page.evaluate(() => document.getElementById('stage').replaceChildren());
rows.push(await figures('all removed'));
const errors = [...page.errors];
await page.close();
await world.close();

// ---- The table ------------------------------------------------------------------
const kib = (bytes) => (bytes === null ? '-' : `${(bytes / 1024).toFixed(1)}K`);
const columns = [
  ['moment', (r) => r.moment],
  ['heap in use', (r) => kib(r.heapInUse)],
  ['wasm memory', (r) => kib(r.memoryBytes)],
  ['C++ held values', (r) => String(r.handles)],
  ['timers once/interval/frame', (r) => `${r.timeouts}/${r.intervals}/${r.frames}`],
  ['listeners win/doc/mq/elem/other', (r) => {
    const l = r.listenersByPlace;
    return `${l.window}/${l.document}/${l.matchMedia}/${l.element}/${l.other}`;
  }],
  ['on removed nodes', (r) => (r.jsHeap === null ? '-' : String(r.listenersByPlace.removed))],
  ['JS heap', (r) => kib(r.jsHeap)],
  ['playing', (r) => String(r.playing)],
];
const cells = rows.map((row) => columns.map(([, cell]) => cell(row)));
const widths = columns.map(([title], i) => Math.max(title.length, ...cells.map((row) => row[i].length)));
const line = (texts) => texts.map((text, i) => (i === 0 ? text.padEnd(widths[i]) : text.padStart(widths[i]))).join('  ');
console.log(`${browserName}: ${cycles} players made and removed, then ${elements} playing for ${minutes} min`);
console.log(line(columns.map(([title]) => title)));
for (const row of cells) console.log(line(row));

// ---- The checks -------------------------------------------------------------------
// The heap in use is the allocator's own count of bytes handed out and not
// had back: the chunks it keeps for reuse are not in it, so once the
// players are gone it must come back to the byte, with no allowance for a
// free-list cache. A living player is another matter: its block pools
// (player/engine/block_pool.h) keep chunks for the records that come and
// go every frame, as many as its busiest frame so far needed, so the heap
// of movies stopped at frame 0 depends a little on their past. It may grow
// by PlayingHeapBound over the minutes: 20 movies at 18 frames a second
// show 21,600 frames a minute, so a leak of a few bytes a frame passes the
// bound within one minute, and of one byte a frame within ten.
const PlayingHeapBound = 64 * 1024;
const failures = [];
const same = (what, from, to, pick) => {
  if (pick(to) !== pick(from)) failures.push(`${what}: ${pick(from)} at "${from.moment}", ${pick(to)} at "${to.moment}"`);
};
const exact = [
  ['C++ held values', (r) => r.handles],
  ['one-shot timers', (r) => r.timeouts],
  ['interval timers', (r) => r.intervals],
  ['frame requests', (r) => r.frames],
  ...['window', 'document', 'matchMedia', 'element', 'other'].map((place) =>
    [`listeners on ${place}`, (r) => r.listenersByPlace[place]]),
];
// 1. After the cycles, and once the players are removed too, all is as it
// was at the start.
const [start, afterCycles, restFirst] = rows;
const [restLast, removed] = rows.slice(-2);
const minuteRows = rows.slice(3, -2);
for (const [what, pick] of [['heap in use', (r) => r.heapInUse], ...exact]) {
  same(what, start, afterCycles, pick);
  same(what, start, removed, pick);
}
// Removed players nothing keeps are garbage; where a collection can be
// asked for, none may remain.
for (const row of [afterCycles, removed]) {
  if (row.jsHeap !== null && row.listenersByPlace.removed !== 0) {
    failures.push(`${row.listenersByPlace.removed} listeners of removed nodes alive after a collection at "${row.moment}"`);
  }
}
// 2. Stopped at frame 0, the playing movies hold after the minutes the
// timers, listeners and values they held before them, and their heap grew
// by PlayingHeapBound at most. While they play, each has its frame clock
// and at most one frame request or stream wait pending, and every one
// plays; the WebAssembly memory does not grow (a heap that keeps its size
// but needs more memory is breaking it into pieces).
for (const [what, pick] of exact) same(what, restFirst, restLast, pick);
if (restLast.heapInUse - restFirst.heapInUse > PlayingHeapBound) {
  failures.push(`heap in use grew by ${restLast.heapInUse - restFirst.heapInUse} bytes while playing,` +
    ` more than ${PlayingHeapBound}`);
}
for (const row of minuteRows) {
  if (row.intervals !== elements || row.timeouts + row.frames > elements || row.playing !== elements ||
      row.listeners !== restFirst.listeners) {
    failures.push(`at "${row.moment}": ${row.intervals} intervals, ${row.timeouts + row.frames} pending,` +
      ` ${row.playing} playing, for ${elements} movies; ${row.listeners} listeners, ${restFirst.listeners} before`);
  }
}
same('WebAssembly memory', restFirst, restLast, (r) => r.memoryBytes);
if (errors.length > 0) failures.push(`page errors: ${errors.join('; ')}`);

if (failures.length > 0) {
  console.log(`FAILED in ${browserName}:\n  ${failures.join('\n  ')}`);
  process.exit(1);
}
console.log(`${browserName}: nothing leaked`);
