// How each view mode of an area gets its keywords. The backend answers each with the page that it draws, the
// best connected first, so that no view waits for the whole graph. A cancelled load ends by throwing at its
// next step.
import { render } from '../shared/html.js';
import { emptyMarkup, hiddenMarkup } from './area-markup.js';
import { drawnOf } from './drawn.js';
import { MAX_NODES, withFrame } from './picture.js';
import { isValueLike } from './value-like.js';

const LISTED = { tree: 500, graph: MAX_NODES };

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

/**
 * A page of the keywords of the area's scope that match the search and are of the kinds that it shows, with
 * the facts among them, and as `listed` the number that match the search whatever their kind.
 */
async function fetchPage({ scope, definition }, { search, signal }, { offset = 0, limit }) {
  const { onKindsCounted } = definition;
  let kinds = definition.kinds ?? definition.chosenKinds?.() ?? null;
  if (onKindsCounted && !kinds) {
    // Until the owner has chosen, the kinds to show follow from those that the map holds.
    const counted = await window.api.graph.map({ search, limit: 0 }, scope);
    signal.throwIfAborted();
    kinds = onKindsCounted(counted.kinds);
  }
  const page = await window.api.graph.map({ search, kinds, offset, limit }, scope);
  signal.throwIfAborted();
  onKindsCounted?.(page.kinds);
  return { ...page, listed: Object.values(page.kinds).reduce((sum, count) => sum + count, 0) };
}

/** The keywords for tree and wiki, and what hid all of them when none is left. */
function keywordsToRead(area, page) {
  const keywords = area.valueSwitch.get() ? page.nodes : page.nodes.filter((node) => !isValueLike(node));
  return { keywords, hiddenBy: page.nodes.length === 0 ? 'kinds' : 'values' };
}

/** "No map" only when the map has no keyword at all; otherwise what keeps them from this view. */
function nothingToShow(area, { host, search }, listed, hiddenBy, emptyOptions) {
  const { texts, kinds, showAllKinds } = area.definition;
  if (listed === 0 && !search) return render(host, emptyMarkup(texts.empty, emptyOptions));
  render(host, hiddenMarkup({ listed, search, hiddenBy, kinds, canShowAllKinds: Boolean(showAllKinds) }));
}

async function loadTree(area, request) {
  const page = await fetchPage(area, request, { limit: LISTED.tree });
  area.setStatus(drawnOf(page.nodes.length, page.total));
  const { keywords, hiddenBy } = keywordsToRead(area, page);
  if (keywords.length === 0) return nothingToShow(area, request, page.listed, hiddenBy);
  area.tree.draw(keywords);
}

async function loadPicture(area, request) {
  const page = await withFrame(fetchPage(area, request, { limit: LISTED.graph }));
  request.signal.throwIfAborted();
  if (page.nodes.length === 0) {
    area.setStatus('');
    return nothingToShow(area, request, page.listed, 'kinds', {
      firstStep: area.definition.texts.firstStep,
    });
  }
  area.setStatus(`${drawnOf(page.nodes.length, page.total)} · 연결 ${page.edges.length}개`);
  area.picture.draw(page);
}

async function loadWiki(area, request) {
  area.setStatus('');
  const size = area.wiki.pageSize;
  // A page holds as many articles as it can: the keywords that the value switch hides take no place.
  const keywordsFrom = async (offset) => {
    const keywords = [];
    let page = { total: Infinity };
    for (let next = offset; keywords.length < size && next < page.total; next += page.nodes.length) {
      page = await fetchPage(area, request, { offset: next, limit: size - keywords.length });
      keywords.push(...keywordsToRead(area, page).keywords);
      page.next = next + page.nodes.length;
      if (page.nodes.length === 0) break;
    }
    return { ...page, keywords };
  };
  const first = await keywordsFrom(0);
  if (first.keywords.length === 0) {
    const hiddenBy = first.total > 0 ? 'values' : 'kinds';
    return nothingToShow(area, request, first.listed, hiddenBy, { mark: '📖' });
  }
  const { wikiVersion } = area.definition;
  const inputs = [first.total, first.keywords[0].label, request.search, area.valueSwitch.get() ? 'P' : ''];
  await area.wiki.draw({ first, keywordsFrom }, wikiVersion(inputs.join('-'), area.scope), request.signal);
}
