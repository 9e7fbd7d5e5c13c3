// The model's explanation of one keyword, and the keyword lists that lead to it.
import { kindOf } from '../maps/kinds.js';
import { relationsOf } from '../maps/subgraph.js';
import { byId, delegate, onActivate, onBusyClick, onEnterPress } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { currentScope } from './scope.js';

const input = byId('gr-explain-node');
const result = byId('gr-explain-result');

export const failureMarkup = (error) => html`<span class="status-err">실패: ${errorText(error)}</span>`;

const showExplanation = latestOnly(
  (label) =>
    window.api.graph
      .explain(label, currentScope())
      .then((answer) => explanationMarkup(label, answer), failureMarkup),
  (content) => render(result, content),
);

function explain() {
  const label = input.value.trim();
  if (!label) return;
  render(result, '⏳ AI 설명 생성 중...');
  return showExplanation(label);
}

export function explainKeyword(label) {
  input.value = label;
  return explain();
}

/** Also unfolds the explanation and brings it into view. It does not switch screens. */
export function jumpToExplain(label) {
  byId('gr-tools').open = true;
  input.scrollIntoView({ behavior: 'smooth', block: 'center' });
  return explainKeyword(label);
}

function explanationMarkup(label, { explanation, raw }) {
  const rows = relationsOf(raw).map(edgeRow);
  return html`<b>${raw?.node?.label || label}</b> <span class="hint">${raw?.node?.kind}</span>
    <p class="pre-wrap">${explanation?.trim()}</p>
    <h4>─ 관계 ─ <span class="meta">(키워드 클릭 시 이동)</span></h4>
    <div class="gr-edge-list">${rows.length > 0 ? rows : html`<span class="hint">연결된 관계 없음</span>`}</div>`;
}

function edgeRow({ arrow, relation, otherLabel, tag }) {
  const name = tag || 'EXTRACTED';
  const tone = `gr-edge-${name.toLowerCase()}`;
  return html`<div class="km-relation gr-edge-item">
    <span class="gr-edge-arrow ${tone}">${arrow}</span> <span class="hint">${relation || '(?)'}</span>
    <button class="km-keyword gr-edge-node">${otherLabel}</button>
    <span class="gr-edge-tag ${tone}">${name}</span>
  </div>`;
}

export function keywordRow(node, note) {
  return html`<div class="list-item gr-keyword" data-label="${node.label}" tabindex="0" role="button">
    <span class="ellipsis" title="${node.label}">${node.label}</span> <span class="hint">${kindOf(node)}</span>
    <span class="hint nowrap">${note}</span>
  </div>`;
}

/** Lets a click on one of the list's `keywordRow`s explain it. */
export const bindKeywordList = (list) =>
  onActivate(list, '.gr-keyword', (row) => explainKeyword(row.dataset.label));

onBusyClick('gr-explain-go', explain);
onEnterPress(input, 'gr-explain-go');
delegate(result, 'click', '.gr-edge-node', (link) => jumpToExplain(link.textContent));
