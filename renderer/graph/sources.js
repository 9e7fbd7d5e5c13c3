// The sources that a build may read, and which of them the user has chosen.
import { all, byId, delegate, onClick, setText } from '../shared/dom.js';
import { html, render } from '../shared/html.js';

const LIST = 'gr-src-list';
const NO_SOURCES = html`<p class="hint">
  연결된 소스가 없습니다. 자료 폴더 탭에서 폴더 연결 또는 지식팩 다운로드를 먼저 하세요.
</p>`;

/** Whether each source is chosen, by path. A choice outlasts the source's absence from the list. */
const selection = new Map();

export const hasListedSources = () => selection.size > 0;
export const selectedSources = () => [...selection.keys()].filter((path) => selection.get(path));

const isPack = ({ kind, path }) => kind === 'shared-pack' || path.startsWith('📖');

const recordSource = (mark, name, path, { length }) => ({
  mark,
  name,
  path,
  fileCount: length,
  chunkCount: length,
});

export async function refreshSources() {
  const { corpus, customer, quotation } = window.api;
  const [folders, customers, quotations] = await Promise.all([
    corpus.listFolders(),
    // Their own screens say why they could not be read.
    customer.list().catch(() => []),
    quotation.rows('active').catch(() => []),
  ]);
  const records = [
    recordSource('🏢', '고객사 DB', '__customers__', customers),
    recordSource('📋', '견적 이력 DB', '__quotations__', quotations),
  ];
  const local = folders.filter((folder) => !isPack(folder));
  const packs = folders.filter(isPack);
  for (const { path } of [...records, ...local, ...packs]) {
    if (!selection.has(path)) selection.set(path, true);
  }

  render(byId(LIST), [
    groupMarkup('🧠 앱 내 DB (항상 포함 권장)', records),
    folders.length + customers.length + quotations.length === 0 && NO_SOURCES,
    groupMarkup(`📁 로컬 자료 폴더 (${local.length})`, local, '📁'),
    groupMarkup(`📖 공유 지식팩 (${packs.length})`, packs, '📖'),
  ]);
  showCounts();
}

function groupMarkup(title, sources, groupMark) {
  const row = ({ mark = groupMark, path, name = path, fileCount, chunkCount }) =>
    html`<label class="check gr-source">
      <input type="checkbox" value="${path}" ${selection.get(path) && 'checked'} />
      <span>${mark}</span> <span class="ellipsis" title="${name}">${name}</span>
      <span class="hint nowrap">${fileCount ?? 0}파일 · ${chunkCount ?? 0}청크</span>
    </label>`;
  return sources.length > 0 && html`<div class="gr-source-group">${title}</div>${sources.map(row)}`;
}

function showCounts() {
  const [chosen, total] = [selectedSources().length, selection.size];
  setText('gr-src-info', `선택 ${chosen}/${total}`);
  setText('gr-src-summary', summaryOf(chosen, total));
}

function summaryOf(chosen, total) {
  if (total === 0) return '(소스 없음 — 자료 폴더 탭에서 먼저 연결하세요)';
  return chosen === total ? `소스 ${total}개 · 전체 선택됨` : `소스 ${chosen}/${total}개 선택됨`;
}

function chooseAll(isChosen) {
  for (const path of selection.keys()) selection.set(path, isChosen);
  for (const box of all('input', LIST)) box.checked = isChosen;
  showCounts();
}

delegate(LIST, 'change', 'input', ({ value, checked }) => {
  selection.set(value, checked);
  showCounts();
});
onClick('gr-src-refresh', refreshSources);
onClick('gr-src-all', () => chooseAll(true));
onClick('gr-src-none', () => chooseAll(false));
