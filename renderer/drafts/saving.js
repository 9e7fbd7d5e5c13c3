// Turning a draft into a stored quotation. That ends its tab, so that it cannot be stored twice.
import { openQuotation } from '../detail/detail.js';
import { focusSidebarEntry } from '../history/sidebar.js';
import { titleWithVersion } from '../quotation/titles.js';
import { announceChange } from '../shared/changes.js';
import { figuresRead } from '../shared/figures.js';
import { errorText } from '../shared/format.js';
import { activeScreen } from '../shared/navigation.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { discardTab, renderActivity } from './editor.js';
import { typedTexts } from './result.js';
import { isActive } from './tabs.js';

export async function saveAsQuotation(tab) {
  if (!tab?.draft || tab.saving) return;
  let quotation;
  try {
    quotation = await storeDraft(tab);
  } catch (error) {
    return alert(`저장 실패: ${errorText(error)}`);
  }
  showToast({ title: '✓ 견적 저장됨', body: titleWithVersion(quotation), ttl: 5000 });
  await Promise.all([discardTab(tab), announceChange('customers'), announceChange('quotations')]);
  // The tab and its button are gone; the keyboard goes on from the quotation that it became.
  focusSidebarEntry(quotation.id);
}

/** Only a stored quotation can take an answer, so the work goes on there, even when the answer fails. */
export async function saveAndAnswer(tab, sendAnswer) {
  if (tab.saving) return;
  if (!tab.draft) return showErrorToast('저장 실패', '활성 견적 초안이 없습니다.', 5000);
  let quotation;
  try {
    quotation = await storeDraft(tab);
  } catch (error) {
    return showErrorToast('자동 저장 실패', error);
  }
  showToast({
    title: '✓ 견적 자동 저장됨',
    body: `${titleWithVersion(quotation)} — 답변 적용 중...`,
    ttl: 4000,
  });
  await sendAnswer(quotation.id);
  // The owner may have gone to another draft or screen meanwhile, which then stays.
  const isShown = isActive(tab) && activeScreen() === 'new';
  await Promise.all([discardTab(tab), announceChange('customers'), isShown && openQuotation(quotation.id)]);
}

/** On success the tab stays marked as saving until it is closed. */
async function storeDraft(tab) {
  await figuresRead();
  const { customerId, customerName, requestText } = tab;
  const draft = { ...tab.draft, ...typedTexts() };
  setSaving(tab, true);
  try {
    const { quotation } = await window.api.quotation.save({ customerId, customerName, draft, requestText });
    if (!quotation?.id) throw new Error('저장 결과에 견적 id 없음');
    return quotation;
  } catch (error) {
    setSaving(tab, false);
    throw error;
  }
}

function setSaving(tab, saving) {
  tab.saving = saving;
  renderActivity();
}
