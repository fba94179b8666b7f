// The sites a reader switched the extension off for, kept in the
// extension's storage: shared by the page script (content.js) and the
// popup. A site is a page's host name, or its scheme where it has none
// (file: pages).
export const StorageKey = 'disabledSites';

export function siteOf(address) {
  try {
    const url = new URL(address);
    return url.hostname || url.protocol;
  } catch {
    return '';
  }
}

export async function disabledSites() {
  const stored = await chrome.storage.local.get(StorageKey);
  return Array.isArray(stored[StorageKey]) ? stored[StorageKey] : [];
}

export async function setSiteEnabled(site, enabled) {
  const others = (await disabledSites()).filter((s) => s !== site);
  await chrome.storage.local.set({ [StorageKey]: enabled ? others : [...others, site] });
}
