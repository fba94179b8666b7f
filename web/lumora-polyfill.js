// lumora-polyfill.js: an old page plays its Lumora movies in a browser of
// today with one line added anywhere, and no other change:
//
//   <script src="lumora-polyfill.js"></script>
//
// Every <embed> and <object> of a movie (type "application/lumora", or a
// file ending in ".lmr") becomes a <lumora-movie> player, now and whenever
// the page adds one later; its attributes and <param>s become the player's
// parameters in the page's order, and the page's layout attributes (width,
// height, align, hspace, vspace, id, name, class, style) keep their places.
// Scripts reach the player the old ways: document.NAME, window.NAME,
// document.embeds[i] and document.embeds.NAME, document.getElementById(ID),
// each with the plug-in's script methods; NAME_DoLMCommand gets the
// movie's commands. A Tamble applet's embed shows the applet icon and, on a
// click, a menu that saves the applet file, since no browser of today
// starts a program of the reader's computer.
//
// A classic script: it loads the player (lumora-movie.js, lumora-player.js
// and .wasm) from its own folder. Nothing the page or a movie supplies
// becomes markup or script here: every value is set as data (attributes,
// text, properties), never parsed.
(function installLumoraPolyfill() {
  'use strict';
  // One polyfill per page, even where the page and the browser extension
  // both bring one.
  const Installed = Symbol.for('lumora.polyfill');
  if (window[Installed]) return;
  Object.defineProperty(window, Installed, { value: true });

  const MovieType = 'application/lumora';
  const AppletType = 'application/x-tamble';
  const here = document.currentScript !== null ? document.currentScript.src : document.baseURI;
  const folder = new URL('.', here).href;

  // ---- Which elements are movies and applets ---------------------------------

  // Whether an address names a file of the extension, in any case, with or
  // without a query or fragment.
  function endsWith(address, extension) {
    if (typeof address !== 'string') return false;
    const path = address.split(/[?#]/, 1)[0].trim().toLowerCase();
    return path.endsWith(extension);
  }

  function typeOf(element) {
    return (element.getAttribute('type') || '').trim().toLowerCase();
  }

  // The <param>s of an object, its own (not a nested object's), in order.
  function paramsOf(object) {
    return [...object.children].filter((child) => child.localName === 'param')
      .map((param) => [param.getAttribute('name') || '', param.getAttribute('value') || '']);
  }

  function paramValue(params, ...names) {
    const found = params.find(([name]) => names.includes(name.toLowerCase()));
    return found === undefined ? null : found[1];
  }

  // The file an <embed> or <object> plays, and whether it is a movie or an
  // applet; null for anything else.
  function describe(element) {
    const type = typeOf(element);
    if (element.localName === 'embed') {
      const src = element.getAttribute('src');
      if (type === MovieType || endsWith(src, '.lmr')) return { kind: 'movie', src };
      if (type === AppletType || endsWith(src, '.tmx')) return { kind: 'applet', src };
      return null;
    }
    if (element.localName === 'object') {
      const params = paramsOf(element);
      const data = element.getAttribute('data');
      const named = paramValue(params, 'movie', 'src');
      const src = data || named;
      if (type === MovieType || endsWith(data, '.lmr') || endsWith(named, '.lmr')) return { kind: 'movie', src, params };
      if (type === AppletType || endsWith(data, '.tmx') || endsWith(named, '.tmx')) return { kind: 'applet', src, params };
    }
    return null;
  }

  // ---- Layout ----------------------------------------------------------------

  const AlignStyles = {
    left: { float: 'left' },
    right: { float: 'right' },
    top: { verticalAlign: 'top' },
    texttop: { verticalAlign: 'text-top' },
    middle: { verticalAlign: 'middle' },
    absmiddle: { verticalAlign: 'middle' },
    center: { verticalAlign: 'middle' },
    bottom: { verticalAlign: 'baseline' },
    baseline: { verticalAlign: 'baseline' },
    absbottom: { verticalAlign: 'bottom' },
  };

  function pixels(value) {
    const n = parseInt(value, 10);
    return Number.isFinite(n) && n > 0 ? `${n}px` : null;
  }

  // align, hspace and vspace as the old browsers laid them out; then the
  // page's own style, which wins.
  function applyLayout(from, to) {
    const style = AlignStyles[(from.getAttribute('align') || '').trim().toLowerCase()];
    if (style !== undefined) Object.assign(to.style, style);
    const h = pixels(from.getAttribute('hspace'));
    if (h !== null) Object.assign(to.style, { marginLeft: h, marginRight: h });
    const v = pixels(from.getAttribute('vspace'));
    if (v !== null) Object.assign(to.style, { marginTop: v, marginBottom: v });
    const own = from.getAttribute('style');
    if (own) to.style.cssText += `;${own}`;
    for (const name of ['id', 'class']) {
      const value = from.getAttribute(name);
      if (value !== null) to.setAttribute(name, value);
    }
  }

  // ---- Movies ----------------------------------------------------------------

  // Attribute names that are the page's layout or only the old browsers'
  // concern: not handed to the player as parameters.
  const NotParameters = new Set(['align', 'hspace', 'vspace', 'style', 'class', 'id', 'type', 'pluginspage',
    'pluginurl', 'codebase', 'classid', 'data', 'border', 'title', 'hidden']);

  // The player's parameters in the page's order: an embed's attributes,
  // an object's size and name and then its params; the file as "src".
  function parametersOf(element, found) {
    const list = [];
    const add = (name, value) => {
      const key = name.trim().toLowerCase();
      if (key === '' || NotParameters.has(key) || key.startsWith('on')) return;
      list.push([key === 'movie' ? 'src' : key, value]);
    };
    for (const { name, value } of element.attributes) add(name, value);
    if (found.params !== undefined) for (const [name, value] of found.params) add(name, value);
    // The file the element names wins over a second spelling of it.
    const src = list.filter(([name]) => name !== 'src');
    if (found.src) src.unshift(['src', found.src]);
    return src;
  }

  // The name page scripts know the movie by: an embed's or object's name,
  // else an object's id (the way pages reached an object).
  function nameOf(element, parameters) {
    const named = parameters.find(([name]) => name === 'name');
    if (named !== undefined && named[1]) return named[1];
    return element.localName === 'object' ? element.getAttribute('id') : null;
  }

  // Before lumora-movie.js has defined the element, a script call answers
  // as a player with no movie yet and a request does nothing, as the
  // element does before its player is made.
  const Waiting = {
    IsPlaying: () => false,
    TotalFrames: () => 0,
    CurrentFrame: () => -1,
    PercentLoaded: () => 0,
  };
  const WaitingRequests = ['Play', 'StopPlay', 'GotoFrame', 'Rewind', 'Back', 'Borward', 'Pan', 'Zoom',
    'SetZoomRect'];

  function giveWaitingMethods(movie) {
    if (customElements.get('lumora-movie') !== undefined) return;
    const own = { ...Waiting };
    for (const name of WaitingRequests) own[name] = () => undefined;
    for (const [name, fn] of Object.entries(own)) {
      Object.defineProperty(movie, name, { value: fn, configurable: true, writable: true });
    }
    customElements.whenDefined('lumora-movie').then(() => {
      for (const name of Object.keys(own)) delete movie[name];
    });
  }

  function replaceWithMovie(element, found) {
    const parameters = parametersOf(element, found);
    const movie = document.createElement('lumora-movie');
    applyLayout(element, movie);
    for (const [name, value] of parameters) {
      try {
        movie.setAttribute(name, value);
      } catch {
        // A name no attribute can have is no parameter the player knows.
      }
    }
    const name = nameOf(element, parameters);
    if (name && !movie.hasAttribute('name')) movie.setAttribute('name', name);
    movie.dataset.lumoraPage = element.localName;
    giveWaitingMethods(movie);
    element.replaceWith(movie);
    if (name) exposeByName(name);
    loadPlayer();
  }

  // ---- Applets ----------------------------------------------------------------

  const AppletStyle = `
:host { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom; }
img { position: absolute; left: 5px; top: 5px; width: 32px; height: 32px; cursor: pointer; }
.menu { position: fixed; z-index: 2147483647; padding: 3px 0; background: #fff; border: 1px solid #8b8b8b;
  box-shadow: 2px 3px 8px rgba(0, 0, 0, 0.3); font: 13px system-ui, sans-serif; color: #111; }
.menu a { display: block; padding: 3px 22px; color: inherit; text-decoration: none; white-space: nowrap; }
.menu a:hover, .menu a:focus { background: #2a62c9; color: #fff; outline: none; }
[hidden] { display: none; }
`;

  function replaceWithApplet(element, found) {
    const applet = document.createElement('lumora-applet');
    applyLayout(element, applet);
    const width = pixels(element.getAttribute('width'));
    const height = pixels(element.getAttribute('height'));
    applet.style.width = width ?? '120px';
    applet.style.height = height ?? '90px';
    const file = new URL(found.src || '', document.baseURI);
    // Only a file to fetch is offered: an address that would run script
    // in the page (javascript:, data:) is no applet file.
    const savable = ['http:', 'https:', 'file:', 'ftp:'].includes(file.protocol);
    const root = applet.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    style.textContent = AppletStyle;
    const icon = document.createElement('img');
    icon.src = new URL('applet.ico', folder).href;
    icon.alt = 'Tamble applet';
    const menu = document.createElement('div');
    menu.className = 'menu';
    menu.setAttribute('role', 'menu');
    menu.hidden = true;
    const save = document.createElement('a');
    save.setAttribute('role', 'menuitem');
    save.textContent = 'Save Applet...';
    if (savable) {
      save.href = file.href;
      save.download = file.pathname.split('/').pop() || 'applet.tmx';
    } else {
      save.setAttribute('aria-disabled', 'true');
    }
    menu.append(save);
    root.append(style, icon, menu);
    const close = () => {
      menu.hidden = true;
      document.removeEventListener('pointerdown', outside, true);
    };
    const outside = (event) => {
      if (!event.composedPath().includes(menu)) close();
    };
    // Either button opens the menu at the click, as the plug-in's did.
    const open = (event) => {
      event.preventDefault();
      menu.hidden = false;
      menu.style.left = `${event.clientX}px`;
      menu.style.top = `${event.clientY}px`;
      save.focus();
      document.addEventListener('pointerdown', outside, true);
    };
    applet.addEventListener('click', (event) => {
      if (!event.composedPath().includes(menu)) open(event);
    });
    applet.addEventListener('contextmenu', open);
    save.addEventListener('click', () => close());
    menu.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') close();
    });
    element.replaceWith(applet);
  }

  // ---- Old ways of reaching a movie -------------------------------------------

  const players = () => [...document.querySelectorAll('lumora-movie[data-lumora-page]')];
  const byName = (name) => players().find((m) => m.getAttribute('name') === name || m.id === name);

  // document.NAME and window.NAME, where nothing of the page has the name:
  // the browsers of the time found an embed or object there by its name. A
  // page script that assigns the name keeps its own value.
  function exposeByName(name) {
    for (const target of [document, window]) {
      if (name in target) continue;
      Object.defineProperty(target, name, {
        get: () => byName(name),
        set: (value) => Object.defineProperty(target, name, { value, writable: true, configurable: true }),
        configurable: true,
      });
    }
  }

  // document.embeds (and its old twin document.plugins): the page's embeds
  // with the players that took their places, in the page's order, by index
  // and by name.
  function embedsList() {
    const list = [...document.querySelectorAll('embed, lumora-movie[data-lumora-page]')];
    const namedItem = (name) => list.find((e) => e.getAttribute('name') === name || e.id === name) ?? null;
    return new Proxy(list, {
      get(target, key) {
        if (key === 'item') return (i) => target[i] ?? null;
        if (key === 'namedItem') return namedItem;
        if (typeof key === 'string' && !(key in target)) return namedItem(key) ?? undefined;
        return target[key];
      },
    });
  }
  for (const name of ['embeds', 'plugins']) {
    Object.defineProperty(document, name, { get: embedsList, configurable: true });
  }

  // ---- Finding them ------------------------------------------------------------

  function adopt(element) {
    if (!element.isConnected || element.closest('lumora-movie, lumora-applet') !== null) return;
    // An object wrapping an embed of the same movie plays once: the outer
    // element is taken, the inner goes with it.
    const outer = element.parentElement?.closest('object');
    if (outer && describe(outer) !== null) return;
    const found = describe(element);
    if (found === null) return;
    if (found.kind === 'movie') {
      replaceWithMovie(element, found);
    } else {
      replaceWithApplet(element, found);
    }
  }

  // While the page is parsed, an <object>'s <param>s and inner <embed> may
  // not be in yet: objects and what they hold wait for the whole page.
  function scan(root) {
    if (root.nodeType !== Node.ELEMENT_NODE && root.nodeType !== Node.DOCUMENT_NODE) return;
    const loading = document.readyState === 'loading';
    const elements = root.matches?.('embed, object') ? [root] : [];
    for (const element of root.querySelectorAll('object, embed')) elements.push(element);
    for (const element of elements) {
      if (loading && element.closest('object') !== null) continue;
      adopt(element);
    }
  }

  let playerRequested = false;
  function loadPlayer() {
    if (playerRequested) return;
    playerRequested = true;
    import(new URL('lumora-movie.js', folder).href).catch((problem) => {
      console.error(`lumora-polyfill: the player could not be loaded from ${folder}:`, problem);
    });
  }

  // Elements the page adds or changes later are looked at too (an object
  // given its params after it was added, an embed given its src).
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'childList') {
        for (const node of record.addedNodes) scan(node);
        if (record.target.localName === 'object' && document.readyState !== 'loading') adopt(record.target);
      } else if (record.target.localName === 'embed' || record.target.localName === 'object') {
        scan(record.target);
      }
    }
  });
  observer.observe(document, {
    childList: true, subtree: true, attributes: true, attributeFilter: ['src', 'data', 'type'],
  });
  scan(document);
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', () => scan(document), { once: true });
  }
}());
