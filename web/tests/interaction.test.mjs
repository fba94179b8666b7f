// The mouse over a movie does what it does in the plug-in: buttons hover,
// press, drag off and release with their looks, the status text and the
// hand cursor; a click opens the button's link in its target or hands its
// command to the page; the right-click menu has the plug-in's items and
// states, and its commands work.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  call, canvasPixels, compileFixture, eventually, openPage, openWorld, pagePoint, pictureDifference, pixelAt,
  referencePixels, samples, settle, waitLoaded,
} from './harness.mjs';

let world;
before(async () => {
  world = await openWorld();
  compileFixture(world, 'buttons');
});
after(async () => { await world.close(); });

const Red = 0xFF0000;
const Green = 0x00FF00;
const Blue = 0x0000FF;
const White = 0xFFFFFF;

// Records what the page's links and the movie's events did.
const recorder = () => {
  window.opened = [];
  window.open = (url, target) => { window.opened.push([url, target]); return null; };
  window.commands = [];
  window.called = [];
  window.statuses = [];
  document.addEventListener('lmcommand', (event) => window.commands.push([event.detail.command, event.detail.target]));
  document.addEventListener('lmstatus', (event) => window.statuses.push(event.detail.text));
  window.buttons_DoLMCommand = (command, target) => window.called.push([command, target]);
  window._DoLMCommand = (command, target) => window.called.push(['unnamed', command, target]);
};

async function buttonsPage(attrs = 'name=buttons', deviceScaleFactor = 1) {
  const page = await openPage(world, 'buttons',
    `<lumora-movie src="/t/buttons.lmr" width=200 height=100 ${attrs}></lumora-movie>`,
    { init: recorder, deviceScaleFactor });
  await waitLoaded(page);
  return page;
}

const recorded = (page, name) => page.evaluate((n) => window[n], name);
const cursor = (page) => page.evaluate(() => document.querySelector('lumora-movie').shadowRoot.querySelector('canvas').style.cursor);
const looks = async (page, x = 50, y = 50) => { await settle(page); return pixelAt(await canvasPixels(page), x, y); };

describe('buttons', () => {
  test('hovering shows the link as status and the pointing hand; moving off takes both away', async () => {
    const page = await buttonsPage();
    assert.equal(await looks(page), Red);
    const on = await pagePoint(page, 50, 50);
    await page.mouse.move(on.x, on.y);
    assert.equal(await looks(page), Green);
    assert.equal(await page.locator('lumora-movie').getAttribute('status'), 'next.html');
    assert.match(await cursor(page), /pointing_hand\.cur/);
    const off = await pagePoint(page, 5, 5);
    await page.mouse.move(off.x, off.y);
    assert.equal(await looks(page), Red);
    assert.equal(await page.locator('lumora-movie').getAttribute('status'), null);
    assert.equal(await cursor(page), '');
    assert.deepEqual(await recorded(page, 'statuses'), ['next.html', null]);
    // Out of the element altogether: the button watch drops the highlight.
    await page.mouse.move(on.x, on.y);
    await page.mouse.move(on.x, on.y + 300);
    assert.equal(await eventually(() => looks(page), (colour) => colour === Red), Red);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a click shows the pressed look and opens the link once in its target', async () => {
    const page = await buttonsPage();
    const on = await pagePoint(page, 50, 50);
    await page.mouse.move(on.x, on.y);
    await page.mouse.down();
    assert.equal(await looks(page), Blue);
    assert.deepEqual(await recorded(page, 'opened'), []);
    await page.mouse.up();
    assert.equal(await looks(page), Green);
    assert.deepEqual(await recorded(page, 'opened'), [['next.html', '_blank']]);
    assert.deepEqual(await recorded(page, 'commands'), []);
    await page.close();
  });

  // The canvas holds twice the pixels there: the pointer's page position is
  // mapped to the canvas pixel under it.
  test('at a device pixel ratio of 2 a click finds the button under the pointer', async () => {
    const page = await buttonsPage('name=buttons', 2);
    const on = await pagePoint(page, 100, 100);
    await page.mouse.move(on.x, on.y);
    assert.equal(await looks(page, 100, 100), Green);
    await page.mouse.down();
    assert.equal(await looks(page, 100, 100), Blue);
    await page.mouse.up();
    assert.deepEqual(await recorded(page, 'opened'), [['next.html', '_blank']]);
    const off = await pagePoint(page, 10, 10);
    await page.mouse.move(off.x, off.y);
    assert.equal(await looks(page, 100, 100), Red);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a press dragged off the button hovers and does nothing when released there', async () => {
    const page = await buttonsPage();
    const on = await pagePoint(page, 50, 50);
    const off = await pagePoint(page, 100, 90);
    await page.mouse.move(on.x, on.y);
    await page.mouse.down();
    await page.mouse.move(off.x, off.y);
    assert.equal(await looks(page), Green);
    await page.mouse.move(on.x, on.y);
    assert.equal(await looks(page), Blue);
    // Released outside the element: the press still ends there.
    await page.mouse.move(on.x, on.y + 300);
    await page.mouse.up();
    assert.deepEqual(await recorded(page, 'opened'), []);
    assert.equal(await looks(page), Red);
    await page.close();
  });

  test('a command goes to the page as an event, and to its function when the movie has a name', async () => {
    for (const [attrs, called] of [['name=buttons', [['ring', 'bell']]], ['', []]]) {
      const page = await buttonsPage(attrs);
      const on = await pagePoint(page, 150, 50);
      await page.mouse.click(on.x, on.y);
      assert.deepEqual(await recorded(page, 'commands'), [['ring', 'bell']], attrs);
      assert.deepEqual(await recorded(page, 'called'), called, attrs);
      assert.deepEqual(await recorded(page, 'opened'), [], attrs);
      await page.close();
    }
  });

  test('links that would run script in the page open only where the page allows them', async () => {
    compileFixture(world, 'script_links');
    const links = [['javascript:window.ran = 1', '_self'], ['Java\tScript:window.ran = 2', '_self'],
      ['data:text/html,<p>hi</p>', '_blank']];
    for (const [attrs, opened] of [['', []], ['scriptlinks', links]]) {
      const page = await openPage(world, 'script_links',
        `<lumora-movie src="/t/script_links.lmr" width=300 height=100 ${attrs}></lumora-movie>`, { init: recorder });
      await waitLoaded(page);
      for (const x of [50, 150, 250]) {
        const on = await pagePoint(page, x, 50);
        await page.mouse.click(on.x, on.y);
      }
      await settle(page);
      assert.deepEqual(await recorded(page, 'opened'), opened, attrs);
      // The status line still shows where a link leads.
      assert.equal(await page.locator('lumora-movie').getAttribute('status'), 'data:text/html,<p>hi</p>', attrs);
      await page.close();
    }
  });

  test("the switch's button moves the movie to its other frame", async () => {
    const page = await openPage(world, 'switch', '<lumora-movie src="/samples/switch.lmr" width=550 height=400 quality=high></lumora-movie>');
    await waitLoaded(page);
    const button = await pagePoint(page, 275, 248);
    await page.mouse.click(button.x, button.y);
    const away = await pagePoint(page, 5, 5);
    await page.mouse.move(away.x, away.y);
    await settle(page);
    assert.equal(await call(page, 'CurrentFrame'), 1);
    const expected = referencePixels(world, path.join(samples, 'switch.lmr'), { size: '550x400', quality: 'high', frame: 1 });
    assert.equal(pictureDifference(await canvasPixels(page), expected), null);
    await page.close();
  });
});

// The menu as shown: each item's text and state, '-' for a separator.
async function openMenu(page, x = 60, y = 40) {
  const at = await pagePoint(page, x, y);
  await page.mouse.click(at.x, at.y, { button: 'right' });
  return page.evaluate(() => {
    const menu = document.querySelector('lumora-movie').shadowRoot.querySelector('.menu');
    if (menu.hidden) return null;
    return [...menu.children].map((item) => {
      if (item.getAttribute('role') === 'separator') return '-';
      const flags = (item.getAttribute('aria-disabled') === 'true' ? ' greyed' : '') +
        (item.getAttribute('aria-checked') === 'true' ? ' checked' : '');
      return item.textContent + flags;
    });
  });
}

// Clicks the menu item with the text, greyed or not, where it shows.
async function choose(page, text) {
  const at = await page.evaluate((t) => {
    const items = document.querySelector('lumora-movie').shadowRoot.querySelectorAll('.menu [data-command]');
    const item = [...items].find((i) => i.textContent.includes(t));
    const box = item.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }, text);
  await page.mouse.click(at.x, at.y);
}

describe('the menu', () => {
  const About = 'About Glintreel...';
  const cases = [
    {
      name: 'a movie of several frames, held at frame 0',
      body: '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=high play=false></lumora-movie>',
      items: ['Zoom In', 'Zoom Out greyed', 'Show All greyed', '-', 'High Quality checked', '-', 'Play', 'Loop checked',
        '-', 'Rewind greyed', 'Forward', 'Back greyed', '-', About],
    },
    {
      name: 'a movie playing once, low quality',
      body: '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 quality=low loop=false></lumora-movie>',
      items: ['Zoom In', 'Zoom Out greyed', 'Show All greyed', '-', 'High Quality', '-', 'Play checked', 'Loop',
        '-', 'Rewind', 'Forward', 'Back', '-', About],
      ready: (page) => eventually(() => call(page, 'CurrentFrame'), (frame) => frame > 0 && frame < 30),
    },
    {
      name: 'a movie of one frame',
      body: '<lumora-movie src="/t/buttons.lmr" width=200 height=100></lumora-movie>',
      items: ['Zoom In', 'Zoom Out greyed', 'Show All greyed', '-', 'High Quality checked', '-', About],
    },
    {
      name: 'a page that turned the menu off',
      body: '<lumora-movie src="/samples/windmill.lmr" width=110 height=80 menu=false></lumora-movie>',
      items: [About],
    },
    {
      name: 'a movie that is not there',
      body: '<lumora-movie src="/t/missing.lmr" width=110 height=80></lumora-movie>',
      items: ['Movie not loaded... greyed', '-', About],
      ready: (page) => page.waitForFunction(() => document.querySelector('lumora-movie')._player !== null),
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await openPage(world, 'menu', c.body, { init: recorder });
      if (c.ready) await c.ready(page); else await waitLoaded(page);
      assert.deepEqual(await openMenu(page), c.items);
      await page.keyboard.press('Escape');
      assert.equal(await openMenu(page, 500, 500), null);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('its commands step, play, zoom, pan and open the plug-in page', async () => {
    const page = await openPage(world, 'menu-commands',
      '<lumora-movie src="/samples/windmill.lmr" width=220 height=160 quality=high play=false></lumora-movie>', { init: recorder });
    await waitLoaded(page);
    const windmill = path.join(samples, 'windmill.lmr');
    await openMenu(page);
    await choose(page, 'Forward');
    await settle(page);
    assert.equal(await call(page, 'CurrentFrame'), 1);
    assert.equal(pictureDifference(await canvasPixels(page),
      referencePixels(world, windmill, { size: '220x160', quality: 'high', frame: 1 })), null);
    await openMenu(page);
    await choose(page, 'Rewind');
    assert.equal(await call(page, 'CurrentFrame'), 0);

    await openMenu(page, 110, 80);
    await choose(page, 'Zoom In');
    await settle(page);
    const whole = referencePixels(world, windmill, { size: '220x160', quality: 'high' });
    const zoomed = await canvasPixels(page);
    assert.notEqual(pictureDifference(zoomed, whole), null);
    assert.deepEqual((await openMenu(page)).slice(0, 3), ['Zoom In', 'Zoom Out', 'Show All']);
    await page.keyboard.press('Escape');

    // Over a zoomed movie the open hand drags the view; the outline shows
    // where it goes while the button is held.
    const from = await pagePoint(page, 150, 100);
    const to = await pagePoint(page, 60, 40);
    await page.mouse.move(from.x, from.y);
    assert.match(await cursor(page), /open_hand\.cur/);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 4 });
    const outline = () => page.evaluate(() => !document.querySelector('lumora-movie').shadowRoot.querySelector('.outline').hidden);
    assert.equal(await outline(), true);
    await page.mouse.up();
    assert.equal(await outline(), false);
    await settle(page);
    assert.notEqual(pictureDifference(await canvasPixels(page), zoomed), null);

    await openMenu(page);
    await choose(page, 'Show All');
    await settle(page);
    assert.equal(pictureDifference(await canvasPixels(page), whole), null);

    await openMenu(page);
    await choose(page, 'Play');
    assert.equal(await call(page, 'IsPlaying'), true);
    await openMenu(page);
    await choose(page, About);
    assert.deepEqual(await recorded(page, 'opened'), [['http://www.lumora.example/plugin/', '_top']]);
    // A greyed item does nothing and leaves the menu open.
    await openMenu(page);
    await choose(page, 'Show All');
    assert.equal(await page.evaluate(() => document.querySelector('lumora-movie').shadowRoot.querySelector('.menu').hidden), false);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
