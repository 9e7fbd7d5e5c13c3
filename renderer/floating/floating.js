// The two panels that float above every screen. Only one of them shows at a time.
import { byId, isEscapeKey, on, onClick, setVisible } from '../shared/dom.js';
import { loadCustomerScopes } from './ask.js';
import { paceCallLog, pollCallLog, startCallLog } from './call-log.js';

const PANELS = { ask: () => byId('gr-question').focus(), dbg: pollCallLog };

export function initFloatingPanels() {
  loadCustomerScopes();
  startCallLog();
}

/** Shows the panel with this prefix, or none. */
function showPanel(chosen) {
  for (const name of Object.keys(PANELS)) setVisible(`${name}-panel`, name === chosen);
  paceCallLog();
  PANELS[chosen]?.();
}

const shownPanel = () => Object.keys(PANELS).find((name) => !byId(`${name}-panel`).hidden);

function closePanel(name) {
  showPanel(null);
  byId(`${name}-toggle`).focus();
}

for (const name of Object.keys(PANELS)) {
  onClick(`${name}-toggle`, () => showPanel(byId(`${name}-panel`).hidden ? name : null));
  onClick(`${name}-close`, () => closePanel(name));
}

// The panel stands above everything but a modal, so Escape closes it wherever the focus is, as it closes a
// dialog of the system: after a click on its toggle the focus is on the toggle, after a click on the screen
// it is there. A control that uses the key itself says so, and so does an open modal, which the key closes.
on(document, 'keydown', (event) => {
  const name = shownPanel();
  const isTaken = event.defaultPrevented || event.target.closest?.('.modal-backdrop:not([hidden])');
  if (name && isEscapeKey(event) && !isTaken) closePanel(name);
});
