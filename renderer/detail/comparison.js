// How a quotation differs from its previous version.
import { ensureAiReadyOrPrompt } from '../shared/ai-guard.js';
import { onClick, show, whileBusy } from '../shared/dom.js';
import { errorText, fmt } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { setStatus } from '../shared/status.js';
import { changedLinesTable } from './comparison-table.js';

const LINE_TONES = { '+': 'ok', '−': 'err', '~': 'advice' };

/** The latest drawing of each area, which alone may draw when its answer comes. */
const latestDrawings = new WeakMap();

/**
 * Leaves `area` empty for a first version. It is drawn again after each save of an edit, from the stored
 * records; a summary by the AI of the earlier lines goes with them, and the detail stays as open as it was.
 */
export async function renderQuotationDiff(quotation, area) {
  const drawing = (latestDrawings.get(area) ?? 0) + 1;
  latestDrawings.set(area, drawing);
  let comparison;
  let failure;
  try {
    comparison = await window.api.quotation.diff(quotation.id, null);
  } catch (error) {
    failure = error;
  }
  if (latestDrawings.get(area) !== drawing) return;
  if (failure) return render(area, html`<p class="hint">비교 불러오기 실패: ${errorText(failure)}</p>`);
  if (!comparison.hasPrev) return;

  const detailOpen = area.querySelector('details')?.open ?? false;
  render(area, comparisonMarkup(comparison));
  area.querySelector('details').open = detailOpen;
  const button = area.querySelector('#qd-diff-summarize');
  const box = area.querySelector('#qd-diff-summary');
  onClick(button, () => whileBusy(button, () => summarize(quotation.id, comparison.diff.prev.id, box)));
}

function comparisonMarkup({ diff, programmatic, lines }) {
  const { prev, curr, stats, totals, items } = diff;
  const chip = (count, tone, text) => count > 0 && html`<span class="pill tone-${tone}">${text}</span>`;
  const detailLine = (line) => html`<li class="status-${LINE_TONES[line[0]] ?? 'progress'}">${line}</li>`;
  return html`<h3>📊 이전 버전과 비교</h3>
    <div class="step-box stack comparison">
      <div class="row">
        <span>v${prev.version} → <b>v${curr.version}</b></span>
        ${chip(stats.added, 'ok', `+${stats.added} 추가`)}
        ${chip(stats.removed, 'err', `−${stats.removed} 삭제`)}
        ${chip(stats.modified, 'advice', `~${stats.modified} 변경`)}
        <span class="pill tone-progress">공급가액 ${fmt(totals.prev)} → ${fmt(totals.curr)} · ${totalChange(totals)}</span>
        <button id="qd-diff-summarize" class="small push">✨ AI 요약 생성</button>
      </div>
      <p><b>요약:</b> ${programmatic}</p>
      <details>
        <summary>상세 변경 내역 (${lines.length}줄)</summary>
        <ul class="comparison-lines">${lines.map(detailLine)}</ul>
      </details>
      ${changedLinesTable(items)}
      <div id="qd-diff-summary" class="text-box" role="status" tabindex="0" hidden></div>
    </div>`;
}

function totalChange({ delta, pct }) {
  if (delta === 0) return '±0';
  return `${delta > 0 ? '+' : '−'}${fmt(Math.abs(delta))}원${pct == null ? '' : ` (${pct.toFixed(1)}%)`}`;
}

async function summarize(currId, prevId, box) {
  if (!(await ensureAiReadyOrPrompt())) return;
  show(box);
  setStatus(box, 'AI 가 변경점을 요약하는 중...', 'progress');
  try {
    const { llm, error } = await window.api.quotation.diffSummary(currId, prevId);
    if (llm) setStatus(box, html`<b>🤖 AI 요약:</b><br />${llm}`);
    else setStatus(box, `요약 실패: ${error ?? ''}`, 'err');
  } catch (error) {
    setStatus(box, `실패: ${errorText(error)}`, 'err');
  }
}
