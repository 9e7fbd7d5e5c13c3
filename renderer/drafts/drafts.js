// The screen "새 견적": several drafts side by side, each in a tab that outlives a restart.
import { onChange } from '../shared/changes.js';
import { delegate, onBusyClick, onClick } from '../shared/dom.js';
import { onScreenEnter } from '../shared/navigation.js';
import { getActiveDraft, STATE } from '../shared/state.js';
import { startAiDraft } from './ai-draft.js';
import { activateTab, discardTab, refreshCustomerSelect, renderWorkspace } from './editor.js';
import { saveAsQuotation } from './saving.js';
import { tabAt } from './tab-bar.js';
import { makeTab, saveTabNow } from './tabs.js';

export { refreshCustomerSelect };
export { refreshScopeTag } from './knowledge-query.js';

/** Restores the stored tabs, behind any that the user has opened while the page was still booting. */
export async function initDraftTabs() {
  try {
    await Promise.all([...STATE.draftAutosaveTimers.values()].map((autosave) => autosave.flush()));
    const records = await window.api.draftTabs.list();
    const isNew = (record) => !STATE.draftTabs.some((tab) => tab.id === record.id);
    STATE.draftTabs.push(...records.filter(isNew).map((record) => makeTab(record)));
    STATE.activeDraftTabId ??= STATE.draftTabs[0]?.id ?? null;
  } catch (error) {
    console.warn('[draft] 탭 복원 실패:', error);
  }
  renderWorkspace();
}

export async function createNewDraftTab() {
  const tab = makeTab();
  STATE.draftTabs.unshift(tab);
  activateTab(tab);
  await saveTabNow(tab);
}

function closeDraftTab(tab) {
  if (tab.aiRunning) return alert('AI 생성 중에는 탭을 닫을 수 없습니다.');
  const question = [
    `"${tab.title || '드래프트'}" 를 닫습니다.`,
    '저장된 진행 내용은 함께 삭제됩니다. 계속할까요?',
    '',
    '(정식 저장된 견적은 "견적 이력" 에 남습니다.)',
  ].join('\n');
  if ((tab.requestText || tab.draft) && !confirm(question)) return;
  discardTab(tab);
}

onScreenEnter('new', () => (STATE.draftTabs.length > 0 ? renderWorkspace() : createNewDraftTab()));
onChange('customers', refreshCustomerSelect);
onChange('sampleData', refreshCustomerSelect);

onBusyClick('dt-new', createNewDraftTab);
onBusyClick('dt-empty-new', createNewDraftTab);
delegate('dt-tabs', 'click', '.draft-tab-open', (button) => activateTab(tabAt(button)));
delegate('dt-tabs', 'click', '.draft-tab-close', (button) => closeDraftTab(tabAt(button)));
onClick('btn-draft', () => startAiDraft(getActiveDraft()));
onBusyClick('draft-save', () => saveAsQuotation(getActiveDraft()));
