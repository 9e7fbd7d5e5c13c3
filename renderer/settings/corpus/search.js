// The keyword search over the indexed documents.
import { byId, onClick, onEnterKey } from '../../shared/dom.js';
import { html, render } from '../../shared/html.js';
import { latestOnly } from '../../shared/latest.js';

const MAX_HITS = 30;
const SNIPPET_LENGTH = 280;
const NO_MATCH = '일치 없음 — 🕸 지식맵 탭의 "💬 질문하기" 도 시도해보세요';

const note = (text) => html`<div class="empty post-empty">${text}</div>`;

const showHits = latestOnly(
  (query) => window.api.corpus.search(query, { limit: MAX_HITS }),
  (hits) => render(byId('cp-results'), hits.length > 0 ? hits.map(hitEntry) : note(NO_MATCH)),
);

function search() {
  const query = byId('cp-q').value.trim();
  if (!query) return;
  render(byId('cp-results'), note('검색 중...'));
  return showHits(query);
}

function hitEntry({ title, score, filePath, kind, snippet }) {
  return html`<div class="step-box corpus-hit">
    <div><strong>${title}</strong> <span class="hint">점수 ${score}</span></div>
    <div class="meta">${filePath?.split(/[\\/]/).at(-1)} · ${kind}</div>
    <p class="hint pre-wrap">${[...(snippet ?? '')].slice(0, SNIPPET_LENGTH).join('')}</p>
  </div>`;
}

onClick('cp-search', search);
onEnterKey('cp-q', search);
