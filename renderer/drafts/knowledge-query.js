// The folded panel in which the user checks facts against the knowledge map while writing.
import { jumpToExplain } from '../graph/graph.js';
import { customerName } from '../quotation/customers.js';
import { appendLine } from '../quotation/lines.js';
import {
  byId,
  delegate,
  hide,
  on,
  onBusyClick,
  onEnterPress,
  setText,
  setVisible,
  show,
} from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { switchTab } from '../shared/navigation.js';
import { getActiveDraft } from '../shared/state.js';
import { showToast } from '../shared/toast.js';
import { priceText } from '../shared/utils.js';
import { arrowOf, citationOf, lineFromRelation, priceTextOf } from './relations.js';
import { renderDraft } from './result.js';
import { tabChanged } from './tab-bar.js';
import { NO_TAB_MESSAGE } from './tabs.js';

const FALLBACK_NOTICE = '⚠ 직접 매칭 없음 — 주요 엔티티 기반 응답:\n\n';

let edges = [];
let latestQuestion = 0;

const chosenCustomerId = () => byId('new-customer').value;
const isCustomerOnly = () => byId('nq-customer-only').checked;

function currentScope() {
  if (!isCustomerOnly()) return null;
  return chosenCustomerId() ? `customer:${chosenCustomerId()}` : 'internal';
}

export function refreshScopeTag() {
  const name = customerName(chosenCustomerId());
  if (name === undefined) setText('nq-scope', '🌐 전체');
  else setText('nq-scope', isCustomerOnly() ? `🏪 ${name} 만` : `🌐 전체 · 🏪 ${name} 포함`);
}

async function ask() {
  const question = byId('nq-question').value.trim();
  if (!question) return;
  const ticket = ++latestQuestion;
  setText('nq-answer', '⏳ 지식맵 검색 · AI 추론 중...');
  show('nq-answer');
  hide('nq-relations');

  const result = await window.api.graph
    .query(question, currentScope())
    .catch((error) => ({ answer: `실패: ${errorText(error)}` }));
  if (ticket !== latestQuestion) return;
  setText('nq-answer', (result.fallback ? FALLBACK_NOTICE : '') + (result.answer ?? ''));
  edges = result.edges ?? [];
  render(byId('nq-relations'), edges.map(relationRow));
  setVisible('nq-relations', edges.length > 0);
}

function relationRow({ sourceLabel, targetLabel, relation, tag }, index) {
  const node = (label) => html`<button class="relation-node">${label}</button>`;
  return html`<div class="row relation" data-index="${index}" data-tag="${(tag || 'extracted').toLowerCase()}">
    <span class="grow">
      ${node(sourceLabel)}<span class="relation-arrow">${arrowOf(relation || '?')}</span>${node(targetLabel)}
      <span class="relation-tag">${tag}</span>
    </span>
    <button class="small relation-cite" title="요청 원문에 인용으로 추가">↳ 인용</button>
    <button class="small relation-add" title="이 관계를 견적 품목으로 자동 추가 (단가·단위 자동 추정)">🧾 품목 추가</button>
  </div>`;
}

const edgeAt = (button) => edges[button.closest('.relation').dataset.index];

function cite(edge) {
  const request = byId('new-request');
  const before = request.value.trim() ? `${request.value}\n` : '';
  request.value = `${before}[자료 인용] ${citationOf(edge)}`;
  request.dispatchEvent(new Event('input', { bubbles: true }));
  request.focus();
  request.scrollTop = request.scrollHeight;
}

async function addAsLine(edge) {
  const tab = getActiveDraft();
  if (!tab) return alert(NO_TAB_MESSAGE);
  const written = priceTextOf(edge);
  const { value } = written ? await window.api.quotation.readFigure(written, 'price') : { value: null };
  const line = lineFromRelation(edge, value);
  tab.draft ??= { title: '', summary: '', items: [], terms: {}, reply: '', openQuestions: [] };
  appendLine(tab.draft, line);
  renderDraft(tab);
  tabChanged(tab);
  const price = line.unitPrice === null ? '' : ` · ${priceText(line.unitPrice)}원`;
  showToast({ title: '✓ 품목 추가됨', body: line.name + price, ttl: 2500 });
}

async function explain(label) {
  // Until the screen has filled itself, the explanation's place on it is not known.
  await switchTab('graph');
  await jumpToExplain(label);
}

on('nq-customer-only', 'change', refreshScopeTag);
onBusyClick('nq-ask', ask);
onEnterPress('nq-question', 'nq-ask');
delegate('nq-relations', 'click', '.relation-node', (button) => explain(button.textContent));
delegate('nq-relations', 'click', '.relation-cite', (button) => cite(edgeAt(button)));
delegate('nq-relations', 'click', '.relation-add', (button) => addAsLine(edgeAt(button)));
