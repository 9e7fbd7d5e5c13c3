// The counter on the sub-tab "자료 폴더" that announces new and updated knowledge packs.
import { byId, setVisible } from '../shared/dom.js';
import { onSubTabEnter, switchTab } from '../shared/navigation.js';
import { CONFIG } from '../shared/state.js';
import { showToast } from '../shared/toast.js';
import { loadCatalogue } from './corpus/catalogue.js';

let hasAnnounced = false;

export async function refreshCorpusUpdateBadge() {
  // Many installations have no pack service; that is no news either.
  const { fresh, updated } = await countPackNews().catch(() => ({ fresh: 0, updated: 0 }));
  const total = fresh + updated;
  const badge = byId('corpus-badge');
  setVisible(badge, total > 0);
  if (total === 0) return;

  badge.textContent = total > 99 ? '99+' : total;
  badge.title = `새 지식팩 ${fresh}개 · 업데이트 ${updated}개`;
  if (!hasAnnounced) announce(fresh, updated);
}

async function countPackNews() {
  if (!CONFIG.community.hasBoard) return { fresh: 0, updated: 0 };
  const catalogue = await loadCatalogue();
  const count = (state) => catalogue.filter((offer) => offer.state === state).length;
  return { fresh: count('new'), updated: count('outdated') };
}

function announce(fresh, updated) {
  hasAnnounced = true;
  const counts = [fresh > 0 && `${fresh}개 신규`, updated > 0 && `${updated}개 업데이트`].filter(Boolean);
  showToast({
    title: '📚 새 자료가 있습니다',
    body: `공개 지식팩 ${counts.join(' · ')}`,
    actions: [{ label: '📚 자료 폴더 열기', onClick: () => switchTab('settings', 'corpus') }],
  });
}

onSubTabEnter('settings', 'corpus', refreshCorpusUpdateBadge);
