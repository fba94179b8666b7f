// Movies play at their rate into the canvas, frame by frame as the native
// renderer draws them; they stop at the end or loop, a damaged file plays
// as far as it is sound, and a page of twenty movies plays them all.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  call, canvasPixels, digest, eventually, openPage, openWorld, pictureDifference, referencePixels, samples, settle,
  waitLoaded,
} from './harness.mjs';

let world;
before(async () => { world = await openWorld(); });
after(async () => { await world.close(); });

const windmill = path.join(samples, 'windmill.lmr');
const small = { size: '110x80', quality: 'high' };

test('without loop a movie plays to its last frame and stops there', async () => {
  const page = await openPage(world, 'once', '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high loop=false></lumora-movie>');
  await waitLoaded(page);
  assert.equal(await call(page, 'TotalFrames'), 36);
  await eventually(() => call(page, 'IsPlaying'), (playing) => !playing);
  assert.equal(await call(page, 'CurrentFrame'), 35);
  await settle(page);
  assert.equal(pictureDifference(await canvasPixels(page), referencePixels(world, windmill, { ...small, frame: 35 })), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a looping movie shows every frame as lmr2png draws it and starts again at frame 0', async () => {
  const page = await openPage(world, 'loop', '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high></lumora-movie>');
  await waitLoaded(page);
  const references = new Map();
  const frames = [];
  await eventually(async () => {
    const picture = await canvasPixels(page);
    const { frame } = picture;
    if (!references.has(frame)) references.set(frame, digest(referencePixels(world, windmill, { ...small, frame })));
    assert.equal(digest(picture), references.get(frame), `frame ${frame}`);
    frames.push(frame);
  }, () => frames.some((f, i) => i > 0 && f < frames[i - 1]) && Math.max(...frames) >= 30, { everyMillis: 20 });
  // The frames went up, then back to the start.
  assert.ok(frames.some((f, i) => i > 0 && f < frames[i - 1]), `frames seen: ${frames.join(' ')}`);
  assert.ok(Math.max(...frames) >= 30, `frames seen: ${frames.join(' ')}`);
  assert.equal(await call(page, 'IsPlaying'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a damaged movie plays as far as it is sound, then waits', async () => {
  const bytes = fs.readFileSync(windmill);
  const cases = [
    { name: 'header cut', data: bytes.subarray(0, 7) },
    { name: 'frame 0 cut', data: bytes.subarray(0, 400) },
    { name: 'cut after some frames', data: bytes.subarray(0, Math.floor(bytes.length * 0.6)) },
    { name: 'last byte missing', data: bytes.subarray(0, bytes.length - 1) },
    { name: 'not a movie', data: Buffer.from('<html>not found</html>') },
    { name: 'garbage after the header', data: Buffer.concat([bytes.subarray(0, 21), Buffer.alloc(500, 0xA5)]) },
  ];
  for (const c of cases) {
    const file = path.join(world.work, 'damaged.lmr');
    fs.writeFileSync(file, c.data);
    const page = await openPage(world, 'damaged', '<lumora-movie src="/t/damaged.lmr" width=110 height=80 quality=high></lumora-movie>');
    await waitLoaded(page);
    // Given time to play whatever there is, it comes to rest.
    let last = await canvasPixels(page);
    await eventually(async () => {
      await new Promise((resolve) => setTimeout(resolve, 300));
      const now = await canvasPixels(page);
      const resting = now.frame === last.frame && digest(now) === digest(last);
      last = now;
      return resting;
    }, (resting) => resting);
    let expected;
    try {
      expected = referencePixels(world, file, { ...small, frame: 35 });
    } catch {
      // lmr2png draws nothing of a file without a whole header: the canvas shows white.
      expected = { width: 110, height: 80, data: new Uint8Array(110 * 80 * 4).fill(0xFF) };
    }
    assert.equal(pictureDifference(last, expected), null, c.name);
    assert.deepEqual(page.errors, [], c.name);
    await page.close();
  }
});

test('a page of twenty movies plays every one of them', async () => {
  const movies = Array.from({ length: 20 }, (_, i) =>
    `<lumora-movie id="m${i}" src="/samples/windmill.lmr" width=110 height=80 quality=high></lumora-movie>`).join('');
  const page = await openPage(world, 'twenty', movies, { viewport: { width: 1200, height: 800 } });
  await page.waitForFunction(() => [...document.querySelectorAll('lumora-movie')].every((m) => m.loaded));
  const seen = Array.from({ length: 20 }, () => new Set());
  await eventually(async () => {
    const frames = await page.evaluate(() => [...document.querySelectorAll('lumora-movie')].map((m) => m.CurrentFrame()));
    frames.forEach((f, i) => seen[i].add(f));
  }, () => seen.every((s) => s.size >= 5), { everyMillis: 100 });
  seen.forEach((s, i) => assert.ok(s.size >= 5, `movie ${i} showed frames ${[...s].join(' ')}`));
  assert.deepEqual(page.errors, []);
  await page.close();
});
