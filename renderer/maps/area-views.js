// How each view mode of an area gets its keywords. A cancelled load ends by throwing at its next step.
import { render } from '../shared/html.js';
import { emptyMarkup, hiddenMarkup } from './area-markup.js';
import { kindOf } from './kinds.js';
import { nextFrame } from './picture.js';
import { byDegree, subgraphOf } from './subgraph.js';
import { isValueLike } from './value-like.js';

const LISTED = { tree: 500, graph: 200, wiki: 100 };
const MAX_ARTICLES = 30;

export const VIEWS = {
  tree: { host: 'tree', waiting: '⏳ 트리 불러오는 중...', failure: '트리 로드 실패:', load: loadTree },
  graph: {
    host: 'viz',
    waiting: '⏳ 지식맵 불러오는 중...',
    failure: '지식맵 로드 실패:',
    load: loadPicture,
  },
  wiki: { host: 'wiki', waiting: 'Wiki 글 불러오는 중...', failure: 'Wiki 로드 실패:', load: loadWiki },
};

export const isViewMode = (mode) => Object.hasOwn(VIEWS, mode);

/** The listed nodes and the relations of the area's scope. A view can do without the relations. */
async function fetchGraph({ scope, definition }, { search, signal }, limit) {
  const [nodes, { edges }] = await Promise.all([
    window.api.graph.listNodes(search, limit, scope),
    window.api.graph.exportJson().catch(() => ({ edges: [] })),
  ]);
  signal.throwIfAborted();
  definition.onNodesListed?.(nodes);
  const isInScope = ({ scopes }) =>
    !Array.isArray(scopes) ||
    scopes.includes(scope) ||
    (scopes.length === 0 && definition.takesUnscopedEdges);
  return { nodes, edges: edges.filter(isInScope) };
}

const ofShownKinds = (area, nodes) => nodes.filter((node) => area.definition.showsKind(kindOf(node)));

/**
 * The keywords for tree and wiki, and what hid all of them when none is left. Their degrees also count the
 * relations to those that are left out.
 */
function keywordsToRead(area, { nodes, edges }) {
  const shown = ofShownKinds(area, subgraphOf(nodes, edges).nodes);
  const keywords = area.valueSwitch.get() ? shown : shown.filter((node) => !isValueLike(node));
  return { keywords, hiddenBy: shown.length === 0 ? 'kinds' : 'values' };
}

/** "No map" only when the map has no keyword at all; otherwise what keeps them from this view. */
function nothingToShow(area, { host, search }, listed, hiddenBy, emptyOptions) {
  const { texts, kinds, showAllKinds } = area.definition;
  if (listed === 0 && !search) return render(host, emptyMarkup(texts.empty, emptyOptions));
  render(host, hiddenMarkup({ listed, search, hiddenBy, kinds, canShowAllKinds: Boolean(showAllKinds) }));
}

async function loadTree(area, request) {
  const graph = await fetchGraph(area, request, LISTED.tree);
  area.setStatus(`${graph.nodes.length}개 키워드`);
  const { keywords, hiddenBy } = keywordsToRead(area, graph);
  if (keywords.length === 0) return nothingToShow(area, request, graph.nodes.length, hiddenBy);
  area.tree.draw(keywords);
}

async function loadPicture(area, request) {
  const { nodes, edges } = await fetchGraph(area, request, LISTED.graph);
  const graph = subgraphOf(ofShownKinds(area, nodes), edges);
  if (graph.nodes.length === 0) {
    area.setStatus('');
    return nothingToShow(area, request, nodes.length, 'kinds', {
      firstStep: area.definition.texts.firstStep,
    });
  }
  area.setStatus(`${graph.nodes.length}개 키워드 · ${graph.edges.length}개 연결`);
  await nextFrame();
  request.signal.throwIfAborted();
  area.picture.draw(graph);
}

async function loadWiki(area, request) {
  area.setStatus('');
  const graph = await fetchGraph(area, request, LISTED.wiki);
  const { keywords, hiddenBy } = keywordsToRead(area, graph);
  const chosen = byDegree(keywords).slice(0, MAX_ARTICLES);
  const { wikiVersion } = area.definition;
  if (chosen.length === 0) return nothingToShow(area, request, graph.nodes.length, hiddenBy, { mark: '📖' });
  const inputs = [chosen.length, chosen[0].label, request.search, area.valueSwitch.get() ? 'P' : ''];
  await area.wiki.draw(chosen, wikiVersion(inputs.join('-'), area.scope), request.signal);
}
