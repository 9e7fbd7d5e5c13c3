// The shortest path, the keyword search and the import of a web page.
import { byId, onClick, onEnterKey, whileBusy } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { setStatus } from '../shared/status.js';
import { bindKeywordList, failureMarkup, keywordRow } from './explanation.js';
import { currentScope } from './scope.js';
import { refreshSources } from './sources.js';

const SEARCH_LIMIT = 200;

const textIn = (input) => byId(input).value.trim();

async function describePath() {
  const [source, target] = ['gr-path-source', 'gr-path-target'].map(textIn);
  if (!source || !target) return '두 라벨 모두 입력하세요.';
  render(byId('gr-path-result'), '⏳ 경로 탐색 중...');
  try {
    const { found, length, nodes } = await window.api.graph.path(source, target, currentScope());
    if (!found) return '❌ 두 키워드 사이의 경로를 찾지 못했습니다.';
    return html`✓ 길이 ${length}<br />${nodes.map((node) => node.label).join(' → ')}`;
  } catch (error) {
    return failureMarkup(error);
  }
}

const findPath = latestOnly(describePath, (content) => render(byId('gr-path-result'), content));

const search = latestOnly(
  () => window.api.graph.listNodes(textIn('gr-search'), SEARCH_LIMIT, currentScope()),
  (nodes) => {
    const rows = nodes.map((node) => keywordRow(node));
    render(byId('gr-search-result'), rows.length > 0 ? rows : html`<span class="hint">일치 없음</span>`);
  },
);

async function importPage() {
  const address = textIn('gr-url');
  if (!address) return;
  setStatus('gr-url-status', '⏳ 가져오는 중...', 'progress');
  try {
    const { title, bytes, imported } = await window.api.graph.addUrl(address, textIn('gr-url-author'), null);
    const added = imported?.added ?? '?';
    setStatus('gr-url-status', `✓ "${title}" · ${bytes} B 가져옴 · 코퍼스에 청크 ${added} 개 추가됨`, 'ok');
    byId('gr-url').value = '';
  } catch (error) {
    return setStatus('gr-url-status', failureMarkup(error));
  }
  // A build reads only the listed sources, and the page is promised for the next one.
  await refreshSources();
}

onClick('gr-path-go', findPath);
onEnterKey('gr-path-target', findPath);
onClick('gr-search-go', search);
onEnterKey('gr-search', search);
bindKeywordList('gr-search-result');
onClick('gr-url-go', () => whileBusy('gr-url-go', importPage));
