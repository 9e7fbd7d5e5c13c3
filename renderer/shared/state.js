// What more than one screen reads. A screen keeps the rest of its state in its own modules.

/** The public configuration view and the application's information; null until boot has loaded them. */
export let CONFIG = null;
export let APP_INFO = null;

export async function loadConfiguration() {
  [APP_INFO, CONFIG] = await Promise.all([window.api.app.info(), window.api.app.config()]);
}

/** The new-quotation workspace and the master data that was loaded last. */
export const STATE = {
  draftTabs: [],
  activeDraftTabId: null,
  draftAutosaveTimers: new Map(),
  selectedCustomerId: null,
  customers: [],
  items: [],
  terms: [],
};

export const getActiveDraft = () => STATE.draftTabs.find((tab) => tab.id === STATE.activeDraftTabId) ?? null;
