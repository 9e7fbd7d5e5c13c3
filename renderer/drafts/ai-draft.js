// Having the model draft a quotation. The call runs in the background and answers into the tab that began it.
import { ensureAiReadyOrPrompt, showAiFailureDialog } from '../shared/ai-guard.js';
import { byId, whileBusy } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { showRetryableError, showToast } from '../shared/toast.js';
import { activateTab, renderActivity } from './editor.js';
import { renderDraft } from './result.js';
import { refreshTabHeader } from './tab-bar.js';
import { draftTabLabel, isActive, isOpen, NO_TAB_MESSAGE, scheduleAutosave } from './tabs.js';

const MIN_REQUEST_LENGTH = 5;
const RETRY_DELAY_MS = 200;

export async function startAiDraft(tab) {
  if (!tab) return alert(NO_TAB_MESSAGE);
  const requestText = (tab.requestText ?? '').trim();
  if (requestText.length < MIN_REQUEST_LENGTH) return alert('고객 요청을 더 자세히 입력해주세요.');
  // The button waits with the check, or a second click would start a second draft beside this one.
  if (!(await whileBusy('btn-draft', ensureAiReadyOrPrompt)) || tab.aiRunning || !isOpen(tab)) return;

  setAiState(tab, true, '⏳ AI 가 구조화 중...');
  // The button waits disabled; the status says what happens meanwhile.
  if (isActive(tab)) refocus(byId('draft-status'));
  await window.api.quotation.draft({ customerId: tab.customerId, requestText }).then(
    (result) => isOpen(tab) && takeDraft(tab, result),
    (error) => isOpen(tab) && reportFailure(tab, error),
  );
}

function setAiState(tab, aiRunning, aiStatus) {
  Object.assign(tab, { aiRunning, aiStatus });
  refreshTabHeader(tab);
  renderActivity();
}

function takeDraft(tab, { draft, provider, model, latencyMs }) {
  tab.draft = draft;
  if (draft.title) tab.title = draft.title;
  scheduleAutosave(tab);
  setAiState(tab, false, `완료 · ${provider}/${model} · ${latencyMs}ms`);
  if (isActive(tab)) {
    renderDraft(tab);
    refocus(byId('draft-title'), byId('draft-status'));
  } else showToast({ title: '✓ 초안 생성 완료', body: draftTabLabel(tab), ttl: 4000 });
}

function reportFailure(tab, error) {
  setAiState(tab, false, '');
  if (isActive(tab)) return showAiFailureDialog('초안 생성 실패', error, byId('btn-draft'));
  showRetryableError(`⚠ 초안 생성 실패 · ${draftTabLabel(tab)}`, error, () => {
    activateTab(tab);
    setTimeout(() => startAiDraft(tab), RETRY_DELAY_MS);
  });
}
