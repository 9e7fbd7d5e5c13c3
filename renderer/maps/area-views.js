// How each view mode of an area gets its keywords. A cancelled load ends by throwing at its next step.
import { render } from '../shared/html.js';
import { emptyMarkup } from './area-markup.js';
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

/** The keywords for tree and wiki. Their degrees also count the relations to those that are left out. */
function keywordsToRead(area, { nodes, edges }) {
  const shown = ofShownKinds(area, subgraphOf(nodes, edges).nodes);
  return area.valueSwitch.get() ? shown : shown.filter((node) => !isValueLike(node));
}

async function loadTree(area, request) {
  const graph = await fetchGraph(area, request, LISTED.tree);
  area.setStatus(`${graph.nodes.length}개 키워드`);
  const keywords = keywordsToRead(area, graph);
  if (keywords.length === 0) return render(request.host, emptyMarkup(area.definition.texts.empty));
  area.tree.draw(keywords);
}

async function loadPicture(area, request) {
  const { nodes, edges } = await fetchGraph(area, request, LISTED.graph);
  const graph = subgraphOf(ofShownKinds(area, nodes), edges);
  if (graph.nodes.length === 0) {
    const { empty, firstStep } = area.definition.texts;
    area.setStatus('');
    return render(request.host, emptyMarkup(empty, { firstStep }));
  }
  area.setStatus(`${graph.nodes.length}개 키워드 · ${graph.edges.length}개 연결`);
  await nextFrame();
  request.signal.throwIfAborted();
  area.picture.draw(graph);
}

async function loadWiki(area, request) {
  area.setStatus('');
  const graph = await fetchGraph(area, request, LISTED.wiki);
  const chosen = byDegree(keywordsToRead(area, graph)).slice(0, MAX_ARTICLES);
  const { texts, wikiVersion } = area.definition;
  if (chosen.length === 0) return render(request.host, emptyMarkup(texts.empty, { mark: '📖' }));
  const inputs = [chosen.length, chosen[0].label, request.search, area.valueSwitch.get() ? 'P' : ''];
  await area.wiki.draw(chosen, wikiVersion(inputs.join('-'), area.scope), request.signal);
}
