// Runs in every frame of every page the reader opens, in the extension's
// own world, before the page's scripts: unless the reader switched the
// extension off for the site, it adds the polyfill to the page's own world
// (where the page's scripts find the players), and a click on a link to a
// movie file opens the movie in the full-window player instead of
// downloading it.
(async function startLumoraExtension() {
  const { disabledSites, siteOf } = await import(chrome.runtime.getURL('sites.js'));
  if ((await disabledSites()).includes(siteOf(location.href))) return;

  const polyfill = document.createElement('script');
  polyfill.src = chrome.runtime.getURL('lumora-polyfill.js');
  (document.head ?? document.documentElement).append(polyfill);

  // A plain click (no modifier keys: those ask the browser for a tab, a
  // window or a download) on a link whose file ends in ".lmr".
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.ctrlKey || event.shiftKey || event.altKey ||
        event.metaKey) {
      return;
    }
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
    if (link === undefined || link.hasAttribute('download')) return;
    const url = new URL(link.href);
    if (!['http:', 'https:', 'file:'].includes(url.protocol) || !url.pathname.toLowerCase().endsWith('.lmr')) return;
    event.preventDefault();
    const player = `${chrome.runtime.getURL('player.html')}?src=${encodeURIComponent(url.href)}`;
    window.open(player, link.target || '_self');
  }, true);
}());
