// Players made and removed the ways pages do it, one after another, for the
// leak test and the long run: each cycle makes a <lumora-movie> (or an
// <embed> the polyfill turns into one) in the page's #stage, lets it load
// and play a moment, does what its kind does, and removes it. The page is
// cyclePage's, opened with the live-handle counts installed
// (live_handles.mjs); the first loaded element's module becomes
// window.__lumoraModule, whose memory liveFigures reads.

// The page's body: the stage and the polyfill, which watches the page for
// embeds (the element's module comes with every test page).
export const cyclePage = '<div id="stage"></div><script src="/lumora-polyfill.js"></script>';

// What each cycle does, in turn (cycle i is kind i modulo their number).
export const CycleKinds = [
  // The plain life: loaded, a few frames, gone.
  { name: 'plays', movie: 'windmill.lmr' },
  // A bitmap (JPEG) movie: the decoded picture must go with the player.
  { name: 'bitmap', movie: 'lake.lmr' },
  // Removed while the file is still arriving: the fetch is aborted.
  { name: 'removed while streaming', movie: 'windmill.lmr?rate=4000', removeEarly: true },
  // Removed while the speed limit holds the stream back on a timer.
  { name: 'removed under a speed limit', movie: 'windmill.lmr', attributes: { speedlimit: '2000' }, removeEarly: true },
  // The mouse over the buttons (their watch timer) and the right-click
  // menu open (a listener on the document) when it goes.
  { name: 'menu open', movie: 'controls.lmr', menu: true },
  // Resized, then a new file: the first player and its offscreen go.
  { name: 'resized and a new src', movie: 'typography.lmr', next: 'windmill.lmr' },
  // An old page's embed, replaced by the polyfill.
  { name: 'through the polyfill', movie: 'switch.lmr', embed: true },
  // Moved to another place of the page while playing: a new player there.
  { name: 'moved', movie: 'windmill.lmr', moved: true },
  // Files that end in an error or are no movie.
  { name: 'file missing', movie: 'missing.lmr', fails: true },
  { name: 'not a movie', movie: '../lumora-polyfill.js', fails: true },
];

// Runs `count` cycles, numbered from `from`, in the page; movies come from
// the folder `samples` (a URL path) and play `momentMillis` once loaded.
// Throws with the cycle's number and kind when one does not come to its end.
export async function runCycles(page, { from = 0, count, samples = '/samples/', momentMillis = 120 }) {
  await page.evaluate(async ({ first, total, kinds, folder, moment }) => {
    const stage = document.getElementById('stage');
    const pause = (millis) => new Promise((resolve) => setTimeout(resolve, millis));
    let where = '';
    const until = async (what, holds) => {
      const end = performance.now() + 30000;
      while (!holds()) {
        if (performance.now() > end) throw new Error(`${where}: no ${what} in 30 s`);
        await pause(5);
      }
    };
    const loadedPlaying = async (movie) => {
      await until('load', () => movie.loaded);
      window.__lumoraModule ??= movie._module;
      await pause(moment);
    };
    for (let i = first; i < first + total; i += 1) {
      const kind = kinds[i % kinds.length];
      where = `cycle ${i} (${kind.name})`;
      const attributes = { src: folder + kind.movie, width: '110', height: '80', quality: 'high', ...kind.attributes };
      const made = document.createElement(kind.embed ? 'embed' : 'lumora-movie');
      for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
      stage.append(made);
      await until('player', () => stage.querySelector('lumora-movie') !== null);
      const movie = stage.querySelector('lumora-movie');
      if (kind.removeEarly) {
        await until('first bytes', () => movie.PercentLoaded() > 0);
      } else if (kind.fails) {
        let failed = false;
        movie.addEventListener('error', () => { failed = true; }, { once: true });
        await until('load or error', () => movie.loaded || failed);
      } else {
        await loadedPlaying(movie);
      }
      const canvas = movie.shadowRoot.querySelector('canvas');
      const box = canvas.getBoundingClientRect();
      if (kind.menu) {
        for (let x = 0.1; x < 1; x += 0.2) {
          canvas.dispatchEvent(new PointerEvent('pointermove',
            { clientX: box.left + box.width * x, clientY: box.top + box.height * 0.85, bubbles: true }));
        }
        canvas.dispatchEvent(new MouseEvent('contextmenu',
          { clientX: box.left + 5, clientY: box.top + 5, bubbles: true, cancelable: true }));
        if (movie.shadowRoot.querySelector('.menu').hidden) throw new Error(`${where}: the menu did not open`);
      }
      if (kind.moved) {
        const place = document.createElement('div');
        stage.append(place);
        place.append(movie);
        await loadedPlaying(movie);
      }
      if (kind.next) {
        movie.setAttribute('width', '160');
        await pause(50);
        movie.setAttribute('src', folder + kind.next);
        await until('new player', () => !movie.loaded);
        await loadedPlaying(movie);
      }
      stage.replaceChildren();
    }
  }, { first: from, total: count, kinds: CycleKinds, folder: samples, moment: momentMillis });
}

// Lets what the removed players left behind finish: a pending frame, a
// stream's last wait (the speed limit's is 100 ms) and its abort.
export function quiet(page, millis = 400) {
  return page.evaluate((wait) => new Promise((resolve) => {
    setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => resolve())), wait);
  }), millis);
}
