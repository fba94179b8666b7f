// <lumora-movie>: a Lumora movie in a web page, played by the same player
// core as the browser plug-in, built to WebAssembly (lumora-player.js and
// .wasm beside this file). It takes the plug-in's embed parameters as
// attributes, so an old page ports by renaming its <embed> tag:
//
//   <script type="module" src="lumora-movie.js"></script>
//   <lumora-movie src="movie.lmr" width="550" height="400" quality="high"
//                 loop="false" name="intro"></lumora-movie>
//
// The file streams in with fetch and the movie builds up while it loads.
// The canvas holds the screen's own pixels (the element's CSS size times
// the device pixel ratio), so the vector movie is drawn as sharp as the
// page's text, and it follows changes of the ratio (page zoom, a window
// moved to another screen).
// The element fires "lmstatus" (detail.text) when the status text changes,
// which it also keeps in its "status" attribute; "lmcommand" (detail.command,
// detail.target) for a movie's command, calling the page's function
// NAME_DoLMCommand(command, target) too when the element has a name and the
// page has that function; "load" once the whole file is in and "error"
// when it cannot be had. With the attribute "fullpage" the movie is the
// page itself, as a movie file opened in the browser: no parameters apply.
// Links open with window.open in their target;
// script links only with the attribute "scriptlinks" (see isScriptLink). The
// page script methods of the plug-in are methods of the element.
import createLumoraPlayer from './lumora-player.js';

let modulePromise = null;
// One module serves every element of the page.
function loadModule() {
  if (modulePromise === null) modulePromise = createLumoraPlayer();
  return modulePromise;
}

// The player's cursors (player_platform.h): the window's own, the pointing
// hand over a button, the open hand over a zoomed movie. Our .cur files are
// the plug-in's own cursors; the browser's stand in should one not load.
const cursorFile = (name) => `url("${new URL(name, import.meta.url).href}")`;
const Cursors = ['', `${cursorFile('pointing_hand.cur')}, pointer`, `${cursorFile('open_hand.cur')}, move`];

// A link whose scheme runs its text as script (javascript:, and the data:
// and vbscript: forms of the same) would run the movie's words as the
// page's own code. A movie file can come from anyone, so such links are
// dropped unless the page allows them with the attribute "scriptlinks".
// The scheme is read as the browser reads it, so "Java\tScript:" counts.
function isScriptLink(url) {
  let scheme;
  try {
    scheme = new URL(url, document.baseURI).protocol;
  } catch {
    return false;  // window.open would not open it either
  }
  return scheme === 'javascript:' || scheme === 'data:' || scheme === 'vbscript:';
}

// Pan distances in pixels (view_transform.h).
const PanPixels = 0;
// What a press holds (web_player.h).
const PressNone = 0;
const PressPan = 2;
// How often a held pan drag looks at the resting mouse (the plug-in polls it).
const PanPollMillis = 20;
// How long a stream waits when the speed limit takes no bytes yet.
const SpeedLimitWaitMillis = 100;
// A size attribute without a number, as for a canvas.
const DefaultWidth = 300;
const DefaultHeight = 150;

const Style = `
:host { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom; line-height: 0; }
canvas { display: block; width: 100%; height: 100%; touch-action: none; }
.outline { position: absolute; border: 1px solid #fff; mix-blend-mode: difference; pointer-events: none; }
.menu { position: fixed; z-index: 2147483647; min-width: 150px; padding: 3px 0; background: #fff;
  border: 1px solid #8b8b8b; box-shadow: 2px 3px 8px rgba(0, 0, 0, 0.3); font: 13px system-ui, sans-serif;
  line-height: normal; color: #111; user-select: none; outline: none; }
.menu [role="menuitem"], .menu [role="menuitemcheckbox"] { padding: 3px 22px; white-space: nowrap; cursor: default; }
.menu [aria-checked="true"]::before { content: "\\2713"; position: absolute; left: 7px; }
.menu [aria-disabled="true"] { color: #9a9a9a; }
.menu .active:not([aria-disabled="true"]) { background: #2a62c9; color: #fff; }
.menu [role="separator"] { height: 1px; margin: 3px 1px; background: #d0d0d0; }
[hidden] { display: none; }
`;

function sizeOf(value, fallback) {
  const text = (value ?? '').trim();
  if (/^\d+(\.\d+)?%$/.test(text)) return text;
  const n = parseInt(text, 10);
  return `${Number.isFinite(n) && n >= 0 ? n : fallback}px`;
}

class LumoraMovie extends HTMLElement {
  static get observedAttributes() {
    return ['src', 'width', 'height'];
  }

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${Style}</style><canvas width="0" height="0"></canvas>` +
      '<div class="outline" hidden></div><div class="menu" role="menu" tabindex="-1" hidden></div>';
    this._canvas = root.querySelector('canvas');
    this._context = this._canvas.getContext('2d');
    this._outline = root.querySelector('.outline');
    this._menu = root.querySelector('.menu');
    this._module = null;
    this._player = null;
    this._run = 0;  // counts starts, so a late promise of an old start does nothing
    this._abort = null;
    this._timers = new Map();
    this._dirty = null;
    this._frameRequest = 0;
    this._held = false;
    this._panPoll = 0;
    this._last = { x: -1, y: -1 };
    this._status = null;
    this._loaded = false;
    this._host = {
      startTimer: (id, millis) => this._startTimer(id, millis),
      stopTimer: (id) => this._stopTimer(id),
      invalidate: (xmin, ymin, xmax, ymax) => this._invalidate(xmin, ymin, xmax, ymax),
      blit: (address, x, y, width, height) => this._blit(address, x, y, width, height),
      fill: (xmin, ymin, xmax, ymax, r, g, b) => {
        this._context.fillStyle = `rgb(${r},${g},${b})`;
        this._context.fillRect(xmin, ymin, xmax - xmin, ymax - ymin);
      },
      setCursor: (cursor) => { this._canvas.style.cursor = Cursors[cursor] ?? ''; },
      getUrl: (url, target) => {
        if (isScriptLink(url) && !this.hasAttribute('scriptlinks')) return;
        window.open(url, target || '_self');
      },
      showStatus: (text) => this._showStatus(text),
      movieCommand: (fn, command, target) => this._movieCommand(fn, command, target),
    };
    this._listen();
    this._resizeObserver = new ResizeObserver(() => this._attach());
    this._ratio = 1;  // the device pixel ratio the canvas was made for
    this._ratioQuery = null;
    this._onRatio = () => {
      this._watchRatio();
      this._attach();
    };
  }

  connectedCallback() {
    this._applySize();
    this._resizeObserver.observe(this._canvas);
    this._watchRatio();
    this._start();
  }

  disconnectedCallback() {
    this._resizeObserver.disconnect();
    this._ratioQuery?.removeEventListener('change', this._onRatio);
    this._ratioQuery = null;
    this._end();
  }

  attributeChangedCallback(name, before, after) {
    if (!this.isConnected || before === after) return;
    if (name === 'src') {
      this._start();
    } else {
      this._applySize();
    }
  }

  // ---- Life of the player -------------------------------------------------

  // A new player for the element's current attributes and file: as a new
  // embed, the plug-in gives each its own.
  async _start() {
    this._end();
    const run = this._run;
    const module = await loadModule();
    if (run !== this._run || !this.isConnected) return;
    this._module = module;
    const player = new module.Player(this._host);
    this._player = player;
    // Every attribute in the page's order; the player ignores the ones it
    // does not know. A full-page movie (attribute "fullpage") takes none.
    if (this.hasAttribute('fullpage')) player.fullPage();
    for (const { name, value } of this.attributes) player.setParameter(name, value);
    this._attach(true);
    this._stream(player, run);
  }

  _end() {
    this._run += 1;
    if (this._abort !== null) this._abort.abort();
    this._abort = null;
    this._closeMenu();
    this._endPanPoll();
    for (const id of [...this._timers.keys()]) this._stopTimer(id);
    cancelAnimationFrame(this._frameRequest);
    this._frameRequest = 0;
    this._dirty = null;
    this._held = false;
    this._loaded = false;
    if (this._player !== null) this._player.delete();
    this._player = null;
    this._showStatus(null);
  }

  _applySize() {
    this.style.width = sizeOf(this.getAttribute('width'), DefaultWidth);
    this.style.height = sizeOf(this.getAttribute('height'), DefaultHeight);
  }

  // Watches for the next change of the device pixel ratio.
  _watchRatio() {
    this._ratioQuery?.removeEventListener('change', this._onRatio);
    this._ratioQuery = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    this._ratioQuery.addEventListener('change', this._onRatio);
  }

  // A ratio that changed unreported (where a browser emulates one, it may
  // not report it) is taken up when the movie next draws or ticks: a canvas
  // of the new size asks for all of itself again. Answers whether it did.
  _followRatio() {
    return (window.devicePixelRatio || 1) !== this._ratio && this._attach();
  }

  // The canvas's size in device pixels: its CSS size times the ratio. (The
  // browsers' own device-pixel measure of a box is not scaled where the
  // ratio is emulated, as in tests and in their responsive views.)
  _deviceSize() {
    const ratio = window.devicePixelRatio || 1;
    return { width: Math.round(this._canvas.clientWidth * ratio), height: Math.round(this._canvas.clientHeight * ratio) };
  }

  // Device pixels per CSS pixel, across and down, as the canvas shows them.
  _scale() {
    const box = this._canvas.getBoundingClientRect();
    return {
      x: box.width > 0 ? this._canvas.width / box.width : 1,
      y: box.height > 0 ? this._canvas.height / box.height : 1,
    };
  }

  // The canvas takes the element's size in whole device pixels, and the
  // player renders at that size; a new player always takes it, a running
  // one when it changed. Answers whether it did.
  _attach(always = false) {
    const size = this._deviceSize();
    const width = Math.max(0, size.width);
    const height = Math.max(0, size.height);
    if (this._player === null) return false;
    this._ratio = window.devicePixelRatio || 1;
    if (!always && width === this._canvas.width && height === this._canvas.height) return false;
    this._canvas.width = width;
    this._canvas.height = height;
    this._player.attach(width, height);
    return true;
  }

  async _stream(player, run) {
    const src = this.getAttribute('src');
    if (!src) return;
    const abort = new AbortController();
    this._abort = abort;
    const url = new URL(src, document.baseURI).href;
    let opened = false;
    try {
      const response = await fetch(url, { signal: abort.signal });
      if (!response.ok || response.body === null) throw new Error(`${url}: ${response.status}`);
      if (run !== this._run || !player.openStream(response.url || url)) return;
      opened = true;
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done || run !== this._run) break;
        if (!(await this._feed(player, run, value))) {
          abort.abort();
          break;
        }
      }
      if (run !== this._run) return;
      player.closeStream();
      this._loaded = true;
      this.dispatchEvent(new Event('load'));
    } catch (problem) {
      if (run !== this._run) return;
      if (opened) player.closeStream();
      this.dispatchEvent(new Event('error'));
    }
  }

  // Hands a block to the player, held back while a speed limit takes no
  // bytes; false when the player refused it.
  async _feed(player, run, block) {
    let offset = 0;
    while (offset < block.length) {
      const ready = player.writeReady();
      if (ready <= 0) {
        await new Promise((resolve) => setTimeout(resolve, SpeedLimitWaitMillis));
        if (run !== this._run) return false;
        continue;
      }
      const taken = player.write(block.subarray(offset, offset + ready));
      if (taken <= 0) return false;
      offset += taken;
    }
    return true;
  }

  // ---- The platform's calls -------------------------------------------------

  _startTimer(id, millis) {
    this._stopTimer(id);
    const player = this._player;
    this._timers.set(id, setInterval(() => {
      this._followRatio();
      player.timer(id);
    }, Math.max(1, millis)));
  }

  _stopTimer(id) {
    clearInterval(this._timers.get(id));
    this._timers.delete(id);
  }

  // Areas to paint gather until the browser's next frame.
  _invalidate(xmin, ymin, xmax, ymax) {
    const d = this._dirty;
    this._dirty = d === null ? { xmin, ymin, xmax, ymax } : {
      xmin: Math.min(d.xmin, xmin), ymin: Math.min(d.ymin, ymin),
      xmax: Math.max(d.xmax, xmax), ymax: Math.max(d.ymax, ymax),
    };
    if (this._frameRequest !== 0) return;
    this._frameRequest = requestAnimationFrame(() => {
      this._frameRequest = 0;
      if (this._followRatio()) return;
      const area = this._dirty;
      this._dirty = null;
      if (this._player !== null && area !== null) this._player.paint(area.xmin, area.ymin, area.xmax, area.ymax);
    });
  }

  // RGBA rows in the module's memory go to the canvas as they are.
  _blit(address, x, y, width, height) {
    const pixels = new Uint8ClampedArray(this._module.HEAPU8.buffer, address, width * height * 4);
    this._context.putImageData(new ImageData(pixels, width, height), x, y);
  }

  _showStatus(text) {
    if (text === this._status) return;
    this._status = text;
    if (text === null) {
      this.removeAttribute('status');
    } else {
      this.setAttribute('status', text);
    }
    this.dispatchEvent(new CustomEvent('lmstatus', { detail: { text }, bubbles: true, composed: true }));
  }

  _movieCommand(fn, command, target) {
    this.dispatchEvent(new CustomEvent('lmcommand', { detail: { command, target }, bubbles: true, composed: true }));
    if (!this.getAttribute('name')) return;
    const pageFunction = window[fn];
    if (typeof pageFunction === 'function') pageFunction.call(window, command, target);
  }

  // ---- The mouse --------------------------------------------------------------

  // A pointer's page position as the canvas pixel under it.
  _point(event) {
    const box = this._canvas.getBoundingClientRect();
    const scale = this._scale();
    return { x: Math.floor((event.clientX - box.left) * scale.x), y: Math.floor((event.clientY - box.top) * scale.y) };
  }

  _listen() {
    const canvas = this._canvas;
    canvas.addEventListener('pointermove', (event) => {
      if (this._player === null) return;
      this._last = this._point(event);
      this._player.mouseMove(this._last.x, this._last.y);
      this._showOutline();
    });
    canvas.addEventListener('pointerdown', (event) => {
      if (this._player === null || event.button !== 0 || this._held) return;
      this._closeMenu();
      this._last = this._point(event);
      const held = this._player.mouseDown(this._last.x, this._last.y);
      if (held === PressNone) return;
      this._held = true;
      canvas.setPointerCapture(event.pointerId);
      if (held === PressPan) this._beginPanPoll();
      this._showOutline();
    });
    const release = (event, p) => {
      if (this._player === null || !this._held) return;
      this._held = false;
      this._endPanPoll();
      if (canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
      this._player.mouseUp(p.x, p.y);
      this._showOutline();
    };
    canvas.addEventListener('pointerup', (event) => {
      if (event.button === 0) release(event, this._point(event));
    });
    // A press the browser took away ends away from every button.
    canvas.addEventListener('pointercancel', (event) => release(event, { x: -1, y: -1 }));
    canvas.addEventListener('pointerleave', () => {
      if (this._player !== null && !this._held) this._player.mouseLeave();
    });
    canvas.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      if (this._player === null || this._held) return;
      const p = this._point(event);
      this._openMenu(this._player.openMenu(p.x, p.y), event.clientX, event.clientY);
    });
    this._menu.addEventListener('keydown', (event) => this._menuKey(event));
    this._menu.addEventListener('pointermove', (event) => {
      const item = event.target.closest('[data-command]');
      if (item !== null) this._activate(item);
    });
    this._menu.addEventListener('click', (event) => {
      const item = event.target.closest('[data-command]');
      if (item !== null) this._choose(item);
    });
    this._onOutside = (event) => {
      if (!event.composedPath().includes(this._menu)) this._closeMenu();
    };
  }

  // The drag pans once the mouse rests: the browser sends no events then,
  // so the resting position is fed again while the button is held.
  _beginPanPoll() {
    this._endPanPoll();
    this._panPoll = setInterval(() => {
      if (this._player === null) return;
      this._player.mouseMove(this._last.x, this._last.y);
      this._showOutline();
    }, PanPollMillis);
  }

  _endPanPoll() {
    clearInterval(this._panPoll);
    this._panPoll = 0;
  }

  // The player's outline is in canvas pixels, the page's in CSS pixels.
  _showOutline() {
    const box = this._player === null ? null : this._player.panOutline();
    this._outline.hidden = box === null;
    if (box === null) return;
    const scale = this._scale();
    Object.assign(this._outline.style, {
      left: `${box.x / scale.x}px`, top: `${box.y / scale.y}px`,
      width: `${box.width / scale.x}px`, height: `${box.height / scale.y}px`,
    });
  }

  // ---- The right-click menu -----------------------------------------------------

  _openMenu(items, clientX, clientY) {
    const menu = this._menu;
    menu.replaceChildren();
    for (const item of items) {
      const row = document.createElement('div');
      if (item.command === 0) {
        row.setAttribute('role', 'separator');
      } else {
        row.setAttribute('role', item.checkable ? 'menuitemcheckbox' : 'menuitem');
        row.dataset.command = String(item.command);
        row.textContent = item.text;
        if (item.greyed) row.setAttribute('aria-disabled', 'true');
        if (item.checkable) row.setAttribute('aria-checked', String(item.checked));
      }
      menu.append(row);
    }
    menu.hidden = false;
    // Kept inside the page's view, as a system menu keeps to the screen.
    const width = menu.offsetWidth;
    const height = menu.offsetHeight;
    menu.style.left = `${Math.max(0, Math.min(clientX, window.innerWidth - width))}px`;
    menu.style.top = `${Math.max(0, Math.min(clientY, window.innerHeight - height))}px`;
    menu.focus();
    document.addEventListener('pointerdown', this._onOutside, true);
  }

  _closeMenu() {
    if (this._menu.hidden) return;
    this._menu.hidden = true;
    this._menu.replaceChildren();
    document.removeEventListener('pointerdown', this._onOutside, true);
  }

  _activate(item) {
    for (const other of this._menu.querySelectorAll('.active')) other.classList.remove('active');
    if (item !== null) item.classList.add('active');
  }

  _choose(item) {
    if (item.getAttribute('aria-disabled') === 'true') return;
    this._closeMenu();
    if (this._player !== null) this._player.runCommand(Number(item.dataset.command));
  }

  _menuKey(event) {
    const items = [...this._menu.querySelectorAll('[data-command]')];
    const current = items.findIndex((item) => item.classList.contains('active'));
    const step = (by) => this._activate(items[(current + by + items.length) % items.length] ?? null);
    switch (event.key) {
      case 'Escape': this._closeMenu(); break;
      case 'ArrowDown': step(current < 0 ? 0 : 1); break;
      case 'ArrowUp': step(current < 0 ? 0 : -1); break;
      case 'Enter':
      case ' ':
        if (current >= 0) this._choose(items[current]);
        break;
      default: return;
    }
    event.preventDefault();
  }

  // ---- Page script methods ------------------------------------------------------
  // The plug-in's page script class, method for method. Numbers are taken as
  // the class's 32-bit ints; before the player is made the answers are those
  // of a player with no movie yet, and requests do nothing.

  IsPlaying() { return this._player !== null && this._player.isPlaying(); }
  Play() { if (this._player !== null) this._player.play(); }
  StopPlay() { if (this._player !== null) this._player.stopPlay(); }
  TotalFrames() { return this._player === null ? 0 : this._player.totalFrames(); }
  CurrentFrame() { return this._player === null ? -1 : this._player.currentFrame(); }
  GotoFrame(frame) { if (this._player !== null) this._player.gotoFrame(int32(frame)); }
  Rewind() { this.GotoFrame(0); }
  Back() { this.GotoFrame(this.CurrentFrame() - 1); }
  // The misspelt name old pages call: one frame forward.
  Borward() { this.GotoFrame(this.CurrentFrame() + 1); }
  PercentLoaded() { return this._player === null ? 0 : this._player.percentLoaded(); }
  // Distances in pixels are the page's (CSS) pixels, as a page's script
  // means them; the player counts canvas pixels.
  Pan(x, y, mode) {
    if (this._player === null) return;
    const scale = int32(mode) === PanPixels ? this._scale() : { x: 1, y: 1 };
    this._player.pan(Math.round(int32(x) * scale.x) | 0, Math.round(int32(y) * scale.y) | 0, int32(mode));
  }
  Zoom(percent) { if (this._player !== null) this._player.zoom(int32(percent)); }
  SetZoomRect(left, top, right, bottom) {
    if (this._player !== null) this._player.setZoomRect(int32(left), int32(top), int32(right), int32(bottom));
  }

  // Whether the whole file is in.
  get loaded() {
    return this._loaded;
  }
}

// A script's number as a 32-bit int; what is no number counts as 0.
function int32(value) {
  return Number(value) | 0;
}

customElements.define('lumora-movie', LumoraMovie);
