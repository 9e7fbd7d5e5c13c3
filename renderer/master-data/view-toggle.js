// The two buttons that switch a screen between its table and its knowledge map.
import { all, byId, delegate, markActive, setVisible } from '../shared/dom.js';
import { preferences } from '../shared/storage.js';

/** Shows the view chosen last. Only the first call and the buttons load the map. */
export function _initPageViewToggle(toggleId, tableViewId, mapViewId, storageKey, openMap) {
  const toggle = byId(toggleId);
  const storedMode = preferences.get(storageKey) === 'kg' ? 'kg' : 'table';

  function showMode(mode) {
    setVisible(tableViewId, mode === 'table');
    setVisible(mapViewId, mode === 'kg');
    markActive(all('button', toggle), (button) => button.dataset.mode === mode);
  }

  function applyMode(mode) {
    showMode(mode);
    preferences.set(storageKey, mode);
    if (mode === 'kg') return openMap();
  }

  if (toggle.dataset.kptBound === '1') return showMode(storedMode);
  toggle.dataset.kptBound = '1';
  delegate(toggle, 'click', 'button', (button) => applyMode(button.dataset.mode));
  return applyMode(storedMode);
}
