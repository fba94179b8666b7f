// The popup: the extension on or off for the site of the tab it opened
// over (or, opened as a page with ?site=NAME, for that site). A change is
// stored at once and the tab reloads, so the page shows it.
import { disabledSites, setSiteEnabled, siteOf } from './sites.js';

const siteText = document.getElementById('site');
const enabled = document.getElementById('enabled');
const note = document.getElementById('note');

async function currentTab() {
  const [tab] = await chrome.tabs.query({ active: true, currentWindow: true });
  return tab;
}

async function start() {
  const given = new URLSearchParams(location.search).get('site');
  const tab = given === null ? await currentTab() : undefined;
  const site = given ?? siteOf(tab?.url ?? '');
  if (!site) {
    siteText.textContent = 'This page is no web site.';
    return;
  }
  siteText.textContent = site;
  enabled.checked = !(await disabledSites()).includes(site);
  enabled.disabled = false;
  enabled.addEventListener('change', async () => {
    await setSiteEnabled(site, enabled.checked);
    if (tab?.id !== undefined) {
      note.hidden = false;
      chrome.tabs.reload(tab.id);
    }
  });
}

start();
