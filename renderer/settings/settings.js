// The frame of the settings screen. Each sub-tab lives in a folder of its own beside this file.
import { byId, onBusyClick, setText } from '../shared/dom.js';
import { CONFIG } from '../shared/state.js';
import './corpus/corpus.js';
import { refreshFolderNotices } from './folder-notices.js';
import { refreshStatisticsPanel, refreshUpdatePanel } from './update/update.js';

export async function refreshSettingsPanels() {
  refreshSupportLink();
  await Promise.all([refreshFolderNotices(), refreshUpdatePanel(), refreshStatisticsPanel()]);
}

function refreshSupportLink() {
  if (CONFIG.branding.supportUrl) return;
  setText('support-link', '관리자');
  byId('support-link').removeAttribute('href');
}

onBusyClick('support-link', async () => {
  if (CONFIG.branding.supportUrl) await window.api.app.openExternal(CONFIG.branding.supportUrl);
});
