// What a page holds on to that outlives an element if the element forgets
// it, counted from outside the element: timers, frame requests and event
// listeners, by wrapping the browser's own functions before any script of
// the page runs (installLiveHandles, given to page.addInitScript); and the
// player module's memory (its allocator's bytes in use, the size of its
// WebAssembly memory, the JavaScript values C++ holds). liveFigures reads
// them all at once. The leak test and the long run (web/long_run) use both.

// Runs in the page before its scripts (serialised: nothing from outside).
// Keeps the counts in window.__liveHandles.
export function installLiveHandles() {
  const timeouts = new Set();
  const intervals = new Set();
  const frames = new Set();
  const native = {
    setTimeout: window.setTimeout, clearTimeout: window.clearTimeout,
    setInterval: window.setInterval, clearInterval: window.clearInterval,
    requestAnimationFrame: window.requestAnimationFrame, cancelAnimationFrame: window.cancelAnimationFrame,
    add: EventTarget.prototype.addEventListener, remove: EventTarget.prototype.removeEventListener,
  };
  // A one-shot's handle is live until it fires or is cleared; an
  // interval's until it is cleared. Browsers clear either kind with either
  // function.
  window.setTimeout = function setTimeout(handler, ...rest) {
    if (typeof handler !== 'function') return native.setTimeout.call(window, handler, ...rest);
    const id = native.setTimeout.call(window, (...args) => {
      timeouts.delete(id);
      handler(...args);
    }, ...rest);
    timeouts.add(id);
    return id;
  };
  window.setInterval = function setInterval(handler, ...rest) {
    const id = native.setInterval.call(window, handler, ...rest);
    if (typeof handler === 'function') intervals.add(id);
    return id;
  };
  const clear = (id) => {
    timeouts.delete(id);
    intervals.delete(id);
  };
  window.clearTimeout = function clearTimeout(id) {
    clear(id);
    native.clearTimeout.call(window, id);
  };
  window.clearInterval = function clearInterval(id) {
    clear(id);
    native.clearInterval.call(window, id);
  };
  window.requestAnimationFrame = function requestAnimationFrame(callback) {
    const id = native.requestAnimationFrame.call(window, (time) => {
      frames.delete(id);
      callback(time);
    });
    frames.add(id);
    return id;
  };
  window.cancelAnimationFrame = function cancelAnimationFrame(id) {
    frames.delete(id);
    native.cancelAnimationFrame.call(window, id);
  };

  // Listeners by target, as the browser keeps them: one per type, capture
  // flag and function. Targets are held weakly, so a removed element that
  // nothing else keeps can go, listeners and all.
  const byTarget = new WeakMap();
  const targets = new Set();
  const keyOf = (type, options) =>
    `${type}|${typeof options === 'boolean' ? options : Boolean(options?.capture)}`;
  const forget = (target, key, listener) => byTarget.get(target)?.get(key)?.delete(listener);
  EventTarget.prototype.addEventListener = function addEventListener(type, listener, options) {
    native.add.call(this, type, listener, options);
    if (listener === null || typeof listener !== 'object' && typeof listener !== 'function') return;
    if (typeof options === 'object' && options?.signal?.aborted) return;
    let lists = byTarget.get(this);
    if (lists === undefined) {
      lists = new Map();
      byTarget.set(this, lists);
      targets.add(new WeakRef(this));
    }
    const key = keyOf(type, options);
    if (!lists.has(key)) lists.set(key, new Set());
    lists.get(key).add(listener);
    // A listener the browser drops by itself: after its one call, or when
    // its signal aborts. (These helpers are the browser's own functions, so
    // they are not counted.)
    if (typeof options === 'object' && options?.once) {
      native.add.call(this, type, () => forget(this, key, listener), { once: true, capture: options.capture });
    }
    if (typeof options === 'object' && options?.signal) {
      native.add.call(options.signal, 'abort', () => forget(this, key, listener), { once: true });
    }
  };
  EventTarget.prototype.removeEventListener = function removeEventListener(type, listener, options) {
    native.remove.call(this, type, listener, options);
    forget(this, keyOf(type, options), listener);
  };

  // Where a target is: the page's window and document, a media query list
  // (the browser keeps one alive while it has listeners), a node in the
  // document, a node out of it (garbage once nothing holds it), or
  // anything else.
  const placeOf = (target) => {
    if (target === window) return 'window';
    if (target === document) return 'document';
    if (target instanceof MediaQueryList) return 'matchMedia';
    if (target instanceof Node) return target.isConnected ? 'element' : 'removed';
    return 'other';
  };
  window.__liveHandles = {
    timers() {
      return { timeouts: timeouts.size, intervals: intervals.size, frames: frames.size };
    },
    listeners() {
      const counts = { window: 0, document: 0, matchMedia: 0, element: 0, other: 0, removed: 0 };
      for (const ref of targets) {
        const target = ref.deref();
        if (target === undefined) {
          targets.delete(ref);
          continue;
        }
        for (const list of byTarget.get(target).values()) counts[placeOf(target)] += list.size;
      }
      return counts;
    },
  };
}

// The page's figures now: timers (one-shots, intervals, frame requests),
// listeners by place, and the memory of the player module the page keeps
// in window.__lumoraModule (null before one was made): heapInUse (the
// allocator's bytes in use), memoryBytes (the WebAssembly memory's size)
// and handles (JavaScript values held by C++).
export async function liveFigures(page) {
  return page.evaluate(() => {
    const live = window.__liveHandles;
    const module = window.__lumoraModule ?? null;
    const timers = live.timers();
    const listeners = live.listeners();
    return {
      timers: timers.timeouts + timers.intervals + timers.frames,
      ...timers,
      // Listeners on what outlives an element: the window, the document,
      // media query lists, connected nodes and other targets.
      listeners: listeners.window + listeners.document + listeners.matchMedia + listeners.element + listeners.other,
      listenersByPlace: listeners,
      heapInUse: module === null ? null : module.heapInUse(),
      memoryBytes: module === null ? null : module.HEAPU8.buffer.byteLength,
      handles: module === null || typeof module.count_emval_handles !== 'function' ? null : module.count_emval_handles(),
    };
  });
}
