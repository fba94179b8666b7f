// The canvas shows what the native renderer draws: the first frame of each
// sample, at the element's size and quality, with the page's scale,
// alignment and colour, equals lmr2png's picture byte for byte; and a
// movie that streams in slowly builds up on the canvas while it loads.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, digest, eventually, openPage, openWorld, pictureDifference, referencePixels, samples, waitLoaded,
} from './harness.mjs';

let world;
before(async () => { world = await openWorld(); });
after(async () => { await world.close(); });

describe('the first frame equals lmr2png', () => {
  const cases = [
    { movie: 'windmill', attrs: 'width=550 height=400 quality=high', options: { size: '550x400', quality: 'high' } },
    { movie: 'windmill', attrs: 'width=275 height=200 quality=low', options: { size: '275x200', quality: 'low' } },
    { movie: 'lake', attrs: 'width=550 height=400 quality=best', options: { size: '550x400', quality: 'best' } },
    { movie: 'typography', attrs: 'width=400 height=300 quality=high scale=exactfit devicefont=true',
      options: { size: '400x300', quality: 'high', scale: 'exactfit' } },
    { movie: 'switch', attrs: 'width=600 height=300 quality=high scale=noborder salign=lt bgcolor=#203040',
      options: { size: '600x300', quality: 'high', scale: 'noborder', salign: 'LT', bgcolor: '203040' } },
    { movie: 'switch', attrs: 'width=300 height=300 quality=high salign=b', options: { size: '300x300', quality: 'high', salign: 'B' } },
  ];
  for (const c of cases) {
    test(`${c.movie} ${c.attrs}`, async () => {
      // Held at frame 0: every sample is animated.
      const page = await openPage(world, 'first-frame',
        `<lumora-movie src="/samples/${c.movie}.lmr" ${c.attrs} play=false></lumora-movie>`);
      await waitLoaded(page);
      const expected = referencePixels(world, path.join(samples, `${c.movie}.lmr`), c.options);
      assert.equal(pictureDifference(await canvasPixels(page), expected), null);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// A slow line (the server sends 9000 bytes a second), or the page's speed
// limit holding back a file that came at once: either way about two
// seconds of loading, watched every tenth of a second.
for (const [how, src, attrs] of [
  ['over a slow line', '/samples/lake.lmr?rate=9000', ''],
  ['under the speed limit', '/samples/lake.lmr', 'speedlimit=9000'],
]) {
  test(`a movie builds up on the canvas while it streams in ${how}`, async () => {
    const expected = referencePixels(world, path.join(samples, 'lake.lmr'), { size: '275x200', quality: 'high' });
    const page = await openPage(world, 'stream',
      `<lumora-movie src="${src}" ${attrs} width=275 height=200 quality=high play=false></lumora-movie>`);
    const seen = new Set();
    await eventually(async () => {
      const loaded = await page.evaluate(() => document.querySelector('lumora-movie').loaded);
      seen.add(digest(await canvasPixels(page)));
      return loaded;
    }, (loaded) => loaded, { everyMillis: 100 });
    await waitLoaded(page);
    assert.equal(pictureDifference(await canvasPixels(page), expected), null);
    seen.delete(digest(expected));
    // Pictures between the empty canvas and the whole frame were shown.
    assert.ok(seen.size >= 2, `only ${seen.size} partial pictures seen`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The canvas holds the screen's own pixels: the element's CSS size times
// the device pixel ratio, drawn as lmr2png draws a picture of that size,
// while the element keeps its size on the page.
describe('crisp at every device pixel ratio', () => {
  const windmill = path.join(samples, 'windmill.lmr');
  const element = '<lumora-movie src="/samples/windmill.lmr" width=276 height=200 quality=high play=false></lumora-movie>';
  const expectSharp = async (page, ratio) => {
    const expected = referencePixels(world, windmill, { size: `${276 * ratio}x${200 * ratio}`, quality: 'high' });
    assert.equal(pictureDifference(await canvasPixels(page), expected), null, `ratio ${ratio}`);
    const box = await page.locator('lumora-movie').boundingBox();
    assert.deepEqual([box.width, box.height], [276, 200], `ratio ${ratio}`);
  };
  for (const ratio of [1, 1.5, 2]) {
    test(`at ratio ${ratio}`, async () => {
      const page = await openPage(world, 'ratio', element, { deviceScaleFactor: ratio });
      await waitLoaded(page);
      await expectSharp(page, ratio);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
  // Browsers report a new ratio (page zoom, a window moved to a denser
  // screen) as a media query change; where they emulate one they may not,
  // and a playing movie takes it up at its next frame.
  test('a playing movie follows a change of the ratio', async () => {
    const page = await openPage(world, 'ratio-change',
      '<lumora-movie src="/samples/windmill.lmr" width=276 height=200 quality=high></lumora-movie>');
    await waitLoaded(page);
    for (const ratio of [2, 1.5]) {
      await page.setDeviceScaleFactor(ratio);
      const shown = await eventually(() => canvasPixels(page), (p) => p.width === 276 * ratio);
      const expected = referencePixels(world, windmill, { size: `${276 * ratio}x${200 * ratio}`, quality: 'high', frame: shown.frame });
      assert.equal(pictureDifference(shown, expected), null, `ratio ${ratio}, frame ${shown.frame}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
