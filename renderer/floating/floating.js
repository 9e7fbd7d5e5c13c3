// The two panels that float above every screen. Only one of them shows at a time.
import { byId, on, onClick, setVisible } from '../shared/dom.js';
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

for (const name of Object.keys(PANELS)) {
  const close = () => {
    showPanel(null);
    byId(`${name}-toggle`).focus();
  };
  onClick(`${name}-toggle`, () => showPanel(byId(`${name}-panel`).hidden ? name : null));
  onClick(`${name}-close`, close);
  // As a dialog of the system closes; a control inside that uses the key itself says so.
  on(`${name}-panel`, 'keydown', (event) => {
    if (event.key === 'Escape' && !event.isComposing && !event.defaultPrevented) close();
  });
}
