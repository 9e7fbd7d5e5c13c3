// The card that shows a new user the first three steps. It is a courtesy, so its failures are ignored.
import { hide, onClick, setVisible } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';

export async function initDashboardGuide() {
  const seen = await window.api.user.get('seenDashboardGuide').catch(() => true);
  setVisible('onboarding-card', !seen);
}

onClick('ob-dismiss', () => {
  hide('onboarding-card');
  refocus();
  window.api.user.set('seenDashboardGuide', true).catch(() => {});
});
