// The order in which the page fills itself from the backend.
import { refreshBoards, setUpBoards } from './boards/boards.js';
import { refreshDashboard } from './dashboard/dashboard.js';
import { initDashboardGuide } from './dashboard/guide.js';
import { initDraftTabs, refreshCustomerSelect, refreshScopeTag } from './drafts/drafts.js';
import { initFloatingPanels } from './floating/floating.js';
import { initDevOnlyFeatures } from './hub/hub.js';
import { maybeShowOnboarding } from './onboarding/onboarding.js';
import { showSystemInfo } from './settings/advanced/advanced.js';
import { initAnalytics } from './settings/advanced/analytics.js';
import { initRuntimeLog } from './settings/advanced/live-log.js';
import { refreshLLMProviders } from './settings/ai/providers.js';
import { refreshCorpusUpdateBadge } from './settings/pack-badge.js';
import { refreshSettingsPanels } from './settings/settings.js';
import { initAutoUpdater } from './settings/update/auto-update.js';
import { setText } from './shared/dom.js';
import { errorText } from './shared/format.js';
import { html, render } from './shared/html.js';
import { APP_INFO, CONFIG, loadConfiguration } from './shared/state.js';
import { refreshConnectionChip } from './topbar/connection-chip.js';
import { initCompanyProfile } from './us/profile.js';

/** Boots the page. `data-boot` on the body then says how it went: "ready" or "failed". */
export async function init() {
  // The dashboard is the first thing seen and needs no configuration, so it is asked for at once.
  const dashboard = refreshDashboard();
  dashboard.catch(() => {}); // Reported below, where it is awaited.
  try {
    await loadConfiguration();
    showIdentity();
    setUpBoards();
    await loadScreens(dashboard);
    startBackgroundWork();
    document.body.dataset.boot = 'ready';
  } catch (error) {
    render(
      document.body,
      html`<pre class="boot-error">초기화 오류: ${errorText(error)}\n\n${error?.stack}</pre>`,
    );
    document.body.dataset.boot = 'failed';
  }
}

function showIdentity() {
  document.title = CONFIG.branding.appName;
  setText('app-name', CONFIG.branding.appName);
  setText('version-label', `v${APP_INFO.version}`);
  showSystemInfo();
}

/** What the page cannot work without: a failure here ends on the error block. */
async function loadScreens(dashboard) {
  await Promise.all([
    // The first refreshes do not depend on each other.
    dashboard,
    refreshCustomerSelect(),
    refreshSettingsPanels(),
    refreshLLMProviders(),
    refreshConnectionChip(),
  ]);
  await initDraftTabs();
  await refreshBoards();
  await maybeShowOnboarding();
}

/** Started in this order and not waited for; each handles its own failures. */
function startBackgroundWork() {
  initRuntimeLog();
  refreshScopeTag();
  initCompanyProfile();
  initDashboardGuide();
  refreshCorpusUpdateBadge();
  initFloatingPanels();
  initAutoUpdater();
  initAnalytics();
  initDevOnlyFeatures();
}
