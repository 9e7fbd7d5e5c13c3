// The model's explanation of one keyword, and the keyword lists that lead to it.
import { kindOf } from '../maps/kinds.js';
import { arrowOf, NEIGHBOURS_PAGE, showKeyword } from '../maps/neighbourhood.js';
import { byId, onActivate, onBusyClick, onEnterPress } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { currentScope } from './scope.js';

const input = byId('gr-explain-node');
const result = byId('gr-explain-result');

export const failureMarkup = (error) => html`<span class="status-err">실패: ${errorText(error)}</span>`;

let latest = 0;

const neighbours = (label, offset) =>
  window.api.graph.neighbours(label, { offset, limit: NEIGHBOURS_PAGE }, currentScope());

function explain() {
  const label = input.value.trim();
  if (!label) return;
  const ticket = ++latest;
  render(result, '⏳ AI 설명 생성 중...');
  return showKeyword(result, label, {
    explain: (keyword) => window.api.graph.explain(keyword, currentScope()),
    load: neighbours,
    onFollow: jumpToExplain,
    rowMarkup: edgeRow,
    isLatest: () => ticket === latest,
    failure: failureMarkup,
    frame: (node) => html`<b>${node.label || label}</b> <span class="hint">${node.kind}</span>
      <p class="pre-wrap km-explanation">⏳ AI 설명 생성 중...</p>
      <h4>─ 관계 ─ <span class="meta">(키워드 클릭 시 이동)</span></h4>
      <div class="gr-edge-list km-neighbours-host"></div>`,
  });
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

function edgeRow(edge) {
  const { relation, otherLabel, tag } = edge;
  const name = tag || 'EXTRACTED';
  const tone = `gr-edge-${name.toLowerCase()}`;
  return html`<div class="km-relation gr-edge-item">
    <span class="gr-edge-arrow ${tone}">${arrowOf(edge)}</span> <span class="hint">${relation || '(?)'}</span>
    <button class="km-keyword gr-edge-node" data-label="${otherLabel}">${otherLabel}</button>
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
