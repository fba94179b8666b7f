// Shows exported files in a browser the way a page would (GIF and APNG in
// an <img>, MP4 and WebM in a muted <video> that loops), takes two shots
// a moment apart and says whether each file plays: its pictures change.
// Uses the web tests' headless Chromium (Debian's, web/README.md):
//   node tools/lmrexport/tests/play_in_browser.mjs SHOT-FOLDER FILE...
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser } from '../../../web/tests/browsers.mjs';

const [shots, ...files] = process.argv.slice(2);
if (!shots || files.length === 0) {
  console.error('usage: play_in_browser.mjs SHOT-FOLDER FILE...');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const browser = await launchBrowser();
let failures = 0;
try {
  for (const file of files) {
    const url = 'file://' + path.resolve(file);
    const video = /\.(mp4|webm)$/i.test(file);
    const tag = video ? `<video src="${url}" autoplay muted loop></video>` : `<img src="${url}">`;
    const page = await browser.newPage({ viewport: { width: 600, height: 450 } });
    await page.goto('file://' + path.resolve(shots) + '/');
    await page.evaluate((html) => { document.body.style.margin = '0'; document.body.innerHTML = html; }, tag);
    // Loaded and showing: an image decoded, a video past its first frame.
    await page.waitForFunction((isVideo) => {
      const element = document.body.firstElementChild;
      return isVideo ? element.readyState >= 2 && element.currentTime > 0 : element.complete && element.naturalWidth > 0;
    }, video, { timeout: 10000 }).catch(() => {});
    const name = path.basename(file).replace(/\W/g, '_');
    const first = await page.screenshot({ path: path.join(shots, `${name}-a.png`) });
    await new Promise((resolve) => setTimeout(resolve, 700));
    const second = await page.screenshot({ path: path.join(shots, `${name}-b.png`) });
    const plays = !first.equals(second);
    console.log(`${file}: ${plays ? 'plays' : 'does not play'} in ${browser.name} (${shots}/${name}-a.png, -b.png)`);
    if (!plays) failures++;
    await page.close();
  }
} finally {
  await browser.close();
}
process.exit(failures === 0 ? 0 : 1);
