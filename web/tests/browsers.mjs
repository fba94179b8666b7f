// The two browsers the tests and the benchmark drive, both Debian's own,
// headless, with nothing downloaded: Chromium through playwright-core and
// Firefox ESR through puppeteer-core over WebDriver BiDi. A page of either
// answers the same few calls (playwright's names): evaluate, waitForFunction,
// goto, close, mouse, keyboard, locator(selector).boundingBox(),
// addInitScript, on('pageerror').
//   LMR_BROWSER   chromium (default) or firefox
//   LMR_CHROMIUM, LMR_FIREFOX   another executable of the same browser
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

export const browserName = process.env.LMR_BROWSER ?? 'chromium';
if (browserName !== 'chromium' && browserName !== 'firefox') {
  throw new Error(`LMR_BROWSER is chromium or firefox, not '${browserName}'`);
}

// Headless Chromium as root in a sandboxed machine: no sandbox of its own,
// no GPU, nothing fetched from outside, a profile of its own.
const ChromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const chromiumPath = () => process.env.LMR_CHROMIUM ?? '/usr/bin/chromium';
const firefoxPath = () => process.env.LMR_FIREFOX ?? '/usr/bin/firefox-esr';

// Firefox fetches nothing from outside either.
const FirefoxPrefs = {
  'app.update.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'extensions.update.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'toolkit.telemetry.enabled': false,
};

// The browser LMR_BROWSER names, with the extension in the folder
// `extension` installed when given. Its newPage takes the page's size
// (viewport) and device pixel ratio (deviceScaleFactor, default 1).
export async function launchBrowser({ extension } = {}) {
  return browserName === 'firefox' ? launchFirefox(extension) : launchChromium(extension);
}

async function launchChromium(extension) {
  if (extension === undefined) {
    const browser = await chromium.launch({ executablePath: chromiumPath(), args: ChromiumArgs });
    return {
      name: 'chromium',
      newPage: async ({ viewport = { width: 800, height: 600 }, deviceScaleFactor = 1 } = {}) => {
        const page = await browser.newPage({ viewport, deviceScaleFactor });
        // As a window moved to a screen of another density.
        page.setDeviceScaleFactor = async (ratio) => {
          const session = await page.context().newCDPSession(page);
          await session.send('Emulation.setDeviceMetricsOverride',
            { ...page.viewportSize(), deviceScaleFactor: ratio, mobile: false });
        };
        return page;
      },
      close: () => browser.close(),
    };
  }
  // An extension needs a persistent profile; its pages share one context.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: [...ChromiumArgs, `--disable-extensions-except=${extension}`, `--load-extension=${extension}`],
  });
  return {
    name: 'chromium',
    context,
    newPage: async ({ viewport = { width: 800, height: 600 } } = {}) => {
      const page = await context.newPage();
      await page.setViewportSize(viewport);
      return page;
    },
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

async function launchFirefox(extension) {
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath(), headless: true, extraPrefsFirefox: FirefoxPrefs,
  });
  if (extension !== undefined) await browser.installExtension(extension);
  return {
    name: 'firefox',
    newPage: async ({ viewport = { width: 800, height: 600 }, deviceScaleFactor = 1 } = {}) => {
      const page = await browser.newPage();
      await page.setViewport({ ...viewport, deviceScaleFactor });
      const like = playwrightLike(page);
      like.setDeviceScaleFactor = (ratio) => page.setViewport({ ...viewport, deviceScaleFactor: ratio });
      return like;
    },
    close: () => browser.close(),
  };
}

// A puppeteer page with the calls the tests make, under playwright's names
// and argument orders. Pages of both browsers also have
// setDeviceScaleFactor(ratio), which changes the ratio of a page shown.
function playwrightLike(page) {
  return {
    puppeteer: page,
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitForFunction: (fn, arg, { timeout = 30000 } = {}) => page.waitForFunction(fn, { timeout }, arg),
    goto: (url) => page.goto(url),
    close: () => page.close(),
    mouse: page.mouse,
    keyboard: page.keyboard,
    locator: (selector) => ({
      boundingBox: async () => {
        const handle = await page.$(selector);
        return handle === null ? null : handle.boundingBox();
      },
      getAttribute: (name) => page.$eval(selector, (element, n) => element.getAttribute(n), name),
    }),
    addInitScript: (fn) => page.evaluateOnNewDocument(fn),
    on: (event, handler) => page.on(event, handler),
    url: () => page.url(),
  };
}
