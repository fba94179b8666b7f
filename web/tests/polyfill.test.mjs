// Old pages, unchanged but for the polyfill's script line, play their
// movies: embeds and objects in their several shapes, added while the
// page loads or later by script, laid out where the page put them, reached
// by the page's scripts every old way, with the movie's commands reaching
// the page's function; an applet's embed offers its file; and nothing the
// page supplies runs as script or becomes markup.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels, compileFixture, eventually, openWorld, pagePoint, pictureDifference, referencePixels, samples,
  settle,
} from './harness.mjs';

let world;
before(async () => {
  world = await openWorld();
  compileFixture(world, 'buttons');
});
after(async () => { await world.close(); });

const windmill = path.join(samples, 'windmill.lmr');
const Script = '<script src="/lumora-polyfill.js"></script>';

// Writes an old page as it stands and opens it; errors of the page gather
// in page.errors.
async function openOldPage(name, html) {
  fs.writeFileSync(path.join(world.work, `${name}.html`), html);
  const page = await world.browser.newPage({ viewport: { width: 800, height: 600 } });
  page.errors = [];
  page.on('pageerror', (problem) => page.errors.push(problem.message));
  await page.goto(`${world.url}t/${name}.html`);
  return page;
}

const oldPage = (body, head = '') =>
  `<html><head><title>old</title>${head}</head><body style="margin:0">${body}</body></html>`;

const players = (page) => page.evaluate(() => document.querySelectorAll('lumora-movie').length);

// Waits for every player of the page to have its file and to have drawn.
async function waitAllLoaded(page, count) {
  await page.waitForFunction((n) => {
    const movies = [...document.querySelectorAll('lumora-movie')];
    return movies.length === n && movies.every((m) => m.loaded === true);
  }, count);
  await settle(page);
}

describe('movies in old pages play', () => {
  const first = () => referencePixels(world, windmill, { size: '276x200', quality: 'high' });
  const shapes = [
    ['an embed, the script line before it',
      oldPage(`${Script}<embed src="/samples/windmill.lmr" width=276 height=200 quality=high play=false>`)],
    ['an embed, the script line at the end',
      oldPage(`<embed src="/samples/windmill.lmr" width="276" height="200" quality="high" play="false">${Script}`)],
    ['an embed named by its type, its file in capitals with a query',
      oldPage(`${Script}<embed type="application/lumora" src="/samples/windmill.lmr?v=1" width=276 height=200 quality=high play=false>`)],
    ['an object with params',
      oldPage(`<object width="276" height="200"><param name="movie" value="/samples/windmill.lmr">` +
        `<param name="quality" value="high"><param name="play" value="false"></object>${Script}`)],
    ['an object with data and a type',
      oldPage(`${Script}<object type="application/lumora" data="/samples/windmill.lmr" width=276 height=200>` +
        '<param name=quality value=high><param name=play value=false></object>')],
    ['an object wrapping an embed of the same movie, played once',
      oldPage(`${Script}<object classid="clsid:00000000-0000-0000-0000-000000000000" width="276" height="200">` +
        '<param name="movie" value="/samples/windmill.lmr"><param name="quality" value="high">' +
        '<param name="play" value="false">' +
        '<embed src="/samples/windmill.lmr" width="276" height="200" quality="high" play="false"></object>')],
    ['an embed the page adds by script after it loaded',
      oldPage(`${Script}<script>addEventListener('load', () => setTimeout(() => {
        const e = document.createElement('embed');
        e.setAttribute('src', '/samples/windmill.lmr');
        e.setAttribute('width', '276'); e.setAttribute('height', '200');
        e.setAttribute('quality', 'high'); e.setAttribute('play', 'false');
        document.body.appendChild(e);
      }, 100));</script>`)],
  ];
  for (const [shape, html] of shapes) {
    test(shape, async () => {
      const page = await openOldPage('shape', html);
      await waitAllLoaded(page, 1);
      assert.equal(await players(page), 1);
      assert.equal(await page.evaluate(() => document.querySelectorAll('embed, object').length), 0);
      assert.equal(pictureDifference(await canvasPixels(page), first()), null);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('a movie that is none of these stays as it was', async () => {
    const page = await openOldPage('others', oldPage(`${Script}<embed src="/t/other.swz" width=10 height=10>` +
      '<object data="/t/picture.png" width=10 height=10></object><embed src="/t/notes.lmr.txt">'));
    await settle(page);
    assert.equal(await players(page), 0);
    assert.equal(await page.evaluate(() => document.querySelectorAll('embed, object').length), 3);
    await page.close();
  });
});

test('the page\'s layout: size in pixels and percent, align, hspace and vspace, id, class and style', async () => {
  const page = await openOldPage('layout', oldPage(
    '<style>.framed { border: 2px solid rgb(0, 0, 255); } #wide { opacity: 0.5; }</style>' +
    `<div style="width:400px">${Script}` +
    '<embed id=left src="/samples/windmill.lmr" width=100 height=80 align=left hspace=10 vspace=6 class=framed play=false>' +
    '<embed id=wide src="/samples/windmill.lmr" width="50%" height=40 align=middle style="margin-left:3px" play=false>' +
    '</div>'));
  await waitAllLoaded(page, 2);
  const layout = await page.evaluate(() => [...document.querySelectorAll('lumora-movie')].map((m) => {
    const style = getComputedStyle(m);
    const box = m.getBoundingClientRect();
    return {
      id: m.id, width: box.width, height: box.height, float: style.float, verticalAlign: style.verticalAlign,
      margin: [style.marginTop, style.marginRight, style.marginBottom, style.marginLeft].join(' '),
      border: style.borderTopColor, opacity: style.opacity,
    };
  }));
  assert.deepEqual(layout, [
    { id: 'left', width: 104, height: 84, float: 'left', verticalAlign: 'bottom', margin: '6px 10px 6px 10px',
      border: 'rgb(0, 0, 255)', opacity: '1' },
    { id: 'wide', width: 200, height: 40, float: 'none', verticalAlign: 'middle', margin: '0px 0px 0px 3px',
      border: 'rgb(0, 0, 0)', opacity: '0.5' },
  ]);
  await page.close();
});

test('scripts reach the movie every old way, and its commands reach NAME_DoLMCommand', async () => {
  const page = await openOldPage('scripts', oldPage(`${Script}
    <embed src="/samples/windmill.lmr" name="intro" width=110 height=80 play=false>
    <object id="show" width=200 height=100><param name=movie value="/t/buttons.lmr"></object>
    <script>
      window.called = [];
      function intro_DoLMCommand(command, target) { window.called.push(['intro', command, target]); }
      function show_DoLMCommand(command, target) { window.called.push(['show', command, target]); }
    </script>`));
  await waitAllLoaded(page, 2);
  const ways = [
    ['document.intro', 'document.intro'],
    ['window.intro', 'window.intro'],
    ['document.embeds[0]', 'document.embeds[0]'],
    ['document.embeds.intro', 'document.embeds.intro'],
    ['document.embeds["intro"]', 'document.embeds["intro"]'],
    ['document.embeds.namedItem("intro")', 'document.embeds.namedItem("intro")'],
    ['document.plugins[0]', 'document.plugins[0]'],
  ];
  let frame = 3;
  for (const [way, expression] of ways) {
    // The page's own script, as it was written: a string evaluated there.
    const result = await page.evaluate(([e, f]) => {
      const movie = (0, eval)(e);
      movie.GotoFrame(f);
      return [movie.CurrentFrame(), movie.TotalFrames(), movie.PercentLoaded(), movie.IsPlaying()];
    }, [expression, frame]);
    assert.deepEqual(result, [frame, 36, 100, false], way);
    frame += 1;
  }
  assert.equal(await page.evaluate(() => document.embeds.length), 2);
  // The object is reached by its id, and its commands by that name.
  assert.equal(await page.evaluate(() => document.getElementById('show') === window.show), true);
  assert.equal(await page.evaluate(() => document.show === document.getElementById('show')), true);
  const on = await pagePoint(page, 150, 50, '#show');
  await page.mouse.click(on.x, on.y);
  assert.deepEqual(await eventually(() => page.evaluate(() => window.called), (c) => c.length > 0),
    [['show', 'ring', 'bell']]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a script that calls the movie before the player is ready gets the answers of a player without a movie', async () => {
  const page = await openOldPage('early', oldPage(`${Script}
    <embed src="/samples/windmill.lmr?rate=2000" name="slow" width=110 height=80>
    <script>window.early = [document.slow.TotalFrames(), document.slow.CurrentFrame(), document.slow.IsPlaying()];
      document.slow.GotoFrame(3);</script>`));
  assert.deepEqual(await page.evaluate(() => window.early), [0, -1, false]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('an applet\'s embed shows the applet icon and a menu that saves its file', async () => {
  fs.writeFileSync(path.join(world.work, 'game.tmx'), 'applet');
  const page = await openOldPage('applet', oldPage(
    `${Script}<embed src="game.tmx" width=120 height=90 id=game>` +
    '<embed type="application/x-tamble" src="javascript:window.ran=1" width=120 height=90 id=bad>'));
  await page.waitForFunction(() => document.querySelectorAll('lumora-applet').length === 2);
  const icon = await page.evaluate(() => {
    const img = document.getElementById('game').shadowRoot.querySelector('img');
    return img.complete ? [img.naturalWidth, img.naturalHeight, img.offsetLeft, img.offsetTop] : null;
  });
  assert.deepEqual(icon, [32, 32, 5, 5]);
  const at = await page.locator('#game').boundingBox();
  await page.mouse.click(at.x + 20, at.y + 20);
  const item = await page.evaluate(() => {
    const menu = document.getElementById('game').shadowRoot.querySelector('.menu');
    const link = menu.querySelector('a');
    return { shown: !menu.hidden, text: link.textContent, href: link.href, download: link.download };
  });
  assert.deepEqual(item, { shown: true, text: 'Save Applet...', href: `${world.url}t/game.tmx`, download: 'game.tmx' });
  // An address that would run script in the page is no file to save.
  assert.equal(await page.evaluate(() => document.getElementById('bad').shadowRoot.querySelector('a').hasAttribute('href')), false);
  assert.equal(await page.evaluate(() => window.ran), undefined);
  await page.close();
});

test('what the page supplies stays data: no markup, no script', async () => {
  const page = await openOldPage('hostile', oldPage(`${Script}
    <embed src="/samples/windmill.lmr" name="&lt;img src=x onerror=window.ran=1&gt;" onload="window.ran=2"
      onmouseover="window.ran=3" width=110 height=80 play=false quality="&quot;&gt;&lt;script&gt;window.ran=4&lt;/script&gt;">
    <object width=110 height=80><param name=movie value="/samples/windmill.lmr">
      <param name="onclick" value="window.ran=5"><param name="a b" value="x"><param name="&lt;b&gt;" value="&lt;i&gt;"></object>`));
  await waitAllLoaded(page, 2);
  const movie = await pagePoint(page, 20, 20);
  await page.mouse.move(movie.x, movie.y);
  await page.mouse.click(movie.x, movie.y);
  await settle(page);
  assert.equal(await page.evaluate(() => window.ran), undefined);
  assert.equal(await page.evaluate(() => document.querySelectorAll('img, script[src*="x"], b, i').length), 0);
  assert.deepEqual(await page.evaluate(() => [...document.querySelector('lumora-movie').attributes]
    .filter((a) => a.name.startsWith('on')).map((a) => a.name)), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});
