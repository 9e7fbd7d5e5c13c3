// What the screen shows of the current scope: counters, the best-connected keywords and the picture.
import { drawnOf } from '../maps/drawn.js';
import { MAX_NODES, Picture, SCREEN_LOOK, withFrame } from '../maps/picture.js';
import { byId, onClick, setText } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { bindKeywordList, explainKeyword, keywordRow } from './explanation.js';
import { currentScope } from './scope.js';

const NO_KEYWORDS = html`<p class="hint">지식맵가 비어 있습니다. 위에서 [🧠 지식맵 생성] 을 먼저 실행하세요.</p>`;
const NO_PICTURE = html`<div class="km-notice">
  <b>지식맵 데이터 없음</b><br />
  위 "📂 지식맵에 포함할 소스 선택" 에서 소스를 확인하고<br />[🧠 선택한 소스로 지식맵 생성] 을 누르세요.
</div>`;

const picture = new Picture({
  host: byId('gr-viz'),
  controls: {
    zoomIn: 'gr-viz-zoom-in',
    zoomOut: 'gr-viz-zoom-out',
    reset: 'gr-viz-zoom-reset',
    level: 'gr-viz-zoom-level',
  },
  look: SCREEN_LOOK,
  onPick: explainKeyword,
});

function refreshFromStats(showStats) {
  const refresh = latestOnly(() => window.api.graph.stats(currentScope()), showStats);
  return () => refresh().catch((error) => console.error('[graph] 통계 조회 실패:', error));
}

export const refreshGraphStats = refreshFromStats(({ nodes, edges, edgesByTag }) => {
  setText('gr-nodes', nodes ?? 0);
  setText('gr-edges', edges ?? 0);
  setText('gr-ex', edgesByTag?.EXTRACTED ?? 0);
  setText('gr-in', edgesByTag?.INFERRED ?? 0);
});

export const refreshGraphTopNodes = refreshFromStats(({ topNodes }) => {
  const rows = topNodes?.map((node) => keywordRow(node, `연결 ${node.degree} 개`));
  render(byId('gr-topnodes'), rows?.length > 0 ? rows : NO_KEYWORDS);
});

export const renderGraphViz = latestOnly(fetchBestConnected, (graph) => {
  const isEmpty = graph.nodes.length === 0;
  const info = `${drawnOf(graph.nodes.length, graph.total)} · 연결 ${graph.edges.length}개 표시`;
  setText('gr-viz-info', isEmpty ? '' : info);
  if (isEmpty) render(byId('gr-viz'), NO_PICTURE);
  else picture.draw(graph);
});

function fetchBestConnected() {
  return withFrame(window.api.graph.map({ limit: MAX_NODES }, currentScope()));
}

export const refreshGraphOverview = () =>
  Promise.all([refreshGraphStats(), refreshGraphTopNodes(), renderGraphViz()]);

bindKeywordList('gr-topnodes');
onClick('gr-viz-refresh', renderGraphViz);
