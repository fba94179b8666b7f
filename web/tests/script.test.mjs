// The plug-in's page script methods are methods of the element: a page
// that drove the plug-in drives the element the same way.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  call, canvasPixels, eventually, openPage, openWorld, pictureDifference, referencePixels, samples, settle, waitLoaded,
} from './harness.mjs';

let world;
before(async () => { world = await openWorld(); });
after(async () => { await world.close(); });

const windmill = path.join(samples, 'windmill.lmr');
const frameOf = (frame) => referencePixels(world, windmill, { size: '110x80', quality: 'high', frame });

test('frames: counts, steps, goes to and rewinds, each frame drawn as lmr2png draws it', async () => {
  const page = await openPage(world, 'frames', '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high play=false></lumora-movie>');
  await waitLoaded(page);
  assert.equal(await call(page, 'TotalFrames'), 36);
  assert.equal(await call(page, 'PercentLoaded'), 100);
  assert.equal(await call(page, 'IsPlaying'), false);
  const steps = [
    ['GotoFrame', [10], 10], ['Back', [], 9], ['Borward', [], 10], ['GotoFrame', ['20'], 20],
    ['Rewind', [], 0], ['Back', [], 0], ['GotoFrame', [-5], 0], ['GotoFrame', [35], 35],
  ];
  for (const [method, args, frame] of steps) {
    await call(page, method, ...args);
    await settle(page);
    assert.equal(await call(page, 'CurrentFrame'), frame, `${method}(${args})`);
    assert.equal(pictureDifference(await canvasPixels(page), frameOf(frame)), null, `${method}(${args})`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('play and stop', async () => {
  const page = await openPage(world, 'play', '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high play=false></lumora-movie>');
  await waitLoaded(page);
  await call(page, 'Play');
  assert.equal(await call(page, 'IsPlaying'), true);
  await eventually(() => call(page, 'CurrentFrame'), (frame) => frame > 2);
  await call(page, 'StopPlay');
  assert.equal(await call(page, 'IsPlaying'), false);
  const stopped = await call(page, 'CurrentFrame');
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await call(page, 'CurrentFrame'), stopped);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('zoom, pan and the zoom area change the view; zoom 0 shows all again', async () => {
  const page = await openPage(world, 'zoom', '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high play=false></lumora-movie>');
  await waitLoaded(page);
  const whole = frameOf(0);
  const shown = async () => { await settle(page); return canvasPixels(page); };
  await call(page, 'Zoom', 50);
  const zoomed = await shown();
  assert.notEqual(pictureDifference(zoomed, whole), null);
  await call(page, 'Pan', 20, 0, 1);
  assert.notEqual(pictureDifference(await shown(), zoomed), null);
  await call(page, 'Zoom', 0);
  assert.equal(pictureDifference(await shown(), whole), null);
  // The movie's left half, in movie units (20 a pixel), then none: all.
  await call(page, 'SetZoomRect', 0, 0, 5500, 8000);
  assert.notEqual(pictureDifference(await shown(), whole), null);
  await call(page, 'SetZoomRect', 0, 0, 0, 0);
  assert.equal(pictureDifference(await shown(), whole), null);
  // The whole frame does not pan.
  await call(page, 'Pan', 50, 50, 0);
  assert.equal(pictureDifference(await shown(), whole), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('before its movie arrives the element answers as an empty player', async () => {
  // Requests change nothing; the answers are those of a movie not there.
  const page = await openPage(world, 'empty', `<script>
    window.ask = (m) => {
      m.GotoFrame(3);
      m.Zoom(50);
      m.Pan(10, 10, 1);
      m.SetZoomRect(0, 0, 100, 100);
      return [m.IsPlaying(), m.TotalFrames(), m.CurrentFrame(), m.PercentLoaded()];
    };
  </script>`);
  // Made and asked in one go: the module has not even loaded yet. Five
  // bytes a second keep the header from arriving for the whole test.
  const first = await page.evaluate(() => {
    const m = document.createElement('lumora-movie');
    m.setAttribute('src', '/samples/windmill.lmr?rate=5');
    document.body.append(m);
    return window.ask(m);
  });
  assert.deepEqual(first, [false, 0, -1, 0]);
  await page.waitForFunction(() => document.querySelector('lumora-movie')._player !== null);
  assert.deepEqual(await page.evaluate(() => window.ask(document.querySelector('lumora-movie'))), [false, 0, -1, 0]);
  assert.deepEqual(page.errors, []);
  await page.close();
});
