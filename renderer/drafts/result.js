// The panel with the active tab's draft: lines, totals, terms, reply and open questions.
import { catalog } from '../quotation/catalog.js';
import { renderCostPanel } from '../quotation/cost-panel.js';
import { focusLastLine, renderLineTable } from '../quotation/line-table.js';
import { appendLine, applyMargin, isObject, newLine, removeLine } from '../quotation/lines.js';
import { renderQuestionsUI, unansweredOf } from '../quotation/questions.js';
import { all, byId, delegate, on, onClick, setText, setVisible } from '../shared/dom.js';
import { fmt } from '../shared/format.js';
import { html } from '../shared/html.js';
import { getActiveDraft } from '../shared/state.js';
import { showToast } from '../shared/toast.js';
import { computeTotals } from '../shared/utils.js';
import { saveAndAnswer } from './saving.js';
import { scheduleAutosave } from './tabs.js';

const termInputs = () => all('input', 'draft-terms');

export function renderDraft(tab) {
  const { draft } = tab;
  setVisible('draft-result', draft);
  if (!draft) return;
  setText('draft-title', draft.title || '(제목 없음)');
  setText('draft-summary', draft.summary ?? '');
  for (const input of termInputs()) input.value = draft.terms?.[input.name] ?? '';
  byId('draft-reply').value = draft.reply ?? '';
  renderDraftItems(tab);
  setVisible('draft-questions-heading', unansweredOf(draft.openQuestions).length > 0);
  renderQuestionsUI(draft.openQuestions, null, byId('draft-questions'), (send) => saveAndAnswer(tab, send));
}

/** The terms and the reply as their fields show them. */
export const typedTexts = () => ({
  terms: Object.fromEntries(termInputs().map(({ name, value }) => [name, value])),
  reply: byId('draft-reply').value,
});

function renderDraftItems(tab) {
  renderLineTable(byId('draft-items'), tab.draft.items, {
    nameTitle: '품목 사전 이름과 일치하면 단가·원가 자동 채움',
    removeCaption: '삭제',
    marksOf: (line) => [linkedCode(line), confidenceBadge(line)],
    fillsOnBlur: true,
    onEdit() {
      recalcTotal();
      scheduleAutosave(tab);
    },
    onAutoFill({ name }) {
      showToast({ title: '📦 품목 자동 매칭', body: `${name} — 단가/원가/분류 자동 채움`, ttl: 3000 });
    },
    onRemove: (index) => changeLines((draft) => removeLine(draft, index)),
  });
  recalcTotal();
}

function linkedCode({ itemId }) {
  const code = catalog.find((item) => item.id === itemId)?.code;
  return code && html`<span class="line-code" title="품목 사전 ${code}">[${code}]</span>`;
}

function confidenceBadge(line) {
  const confidence = Number(line.confidence ?? 1);
  const badge = (level, caption, advice) =>
    html`<span class="conf-badge conf-${level}" title="신뢰도 ${(confidence * 100).toFixed(0)}% — ${advice}">${caption}</span>`;
  if (confidence < 0.5) return badge('low', '⚠ 낮음', '담당자 확인 필요');
  return confidence < 0.8 && badge('mid', '⚠ 중간', '확인 권장');
}

function recalcTotal() {
  const totals = computeTotals(getActiveDraft()?.draft?.items);
  renderCostPanel(byId('draft-costs'), totals);
  setText('draft-total', totals.supply > 0 ? `공급가액 ${fmt(totals.supply)} 원 (VAT 별도)` : '');
}

/** Runs `change` on the active tab's draft, if there is one, and returns that tab. */
function changeDraft(change) {
  const tab = getActiveDraft();
  if (!tab?.draft) return null;
  change(tab.draft);
  scheduleAutosave(tab);
  return tab;
}

function changeLines(change) {
  const tab = changeDraft(change);
  if (tab) renderDraftItems(tab);
}

onClick('draft-add-item', () => {
  changeLines((draft) => appendLine(draft, newLine()));
  focusLastLine(byId('draft-items'));
});

onClick('draft-apply-margin', () => {
  const { value, validity } = byId('draft-margin');
  const percent = Number(value);
  if (validity.badInput || !Number.isFinite(percent) || percent < 0)
    return alert('0 이상의 마진율(%)을 입력하세요');
  changeLines((draft) => applyMargin(draft, percent));
});

delegate('draft-terms', 'input', 'input', ({ name, value }) =>
  changeDraft((draft) => (draft.terms = { ...(isObject(draft.terms) && draft.terms), [name]: value })),
);

on('draft-reply', 'input', ({ target }) => changeDraft((draft) => (draft.reply = target.value)));

onClick('draft-copy-reply', async () => {
  try {
    await navigator.clipboard.writeText(byId('draft-reply').value);
    showToast('회신 문안 복사됨');
  } catch {
    showToast('복사 실패', { variant: 'err' });
  }
});
