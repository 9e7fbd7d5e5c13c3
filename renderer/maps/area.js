// A knowledge map inside another screen: its toolbar, its three views and the detail panel.
import {
  all,
  byId,
  delegate,
  markActive,
  onClick,
  onEnterKey,
  setVisible,
  whileBusy,
} from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { bindKnowledgeChat } from '../shared/knowledge-chat.js';
import { setStatus } from '../shared/status.js';
import { preferences } from '../shared/storage.js';
import { areaMarkup, noticeMarkup } from './area-markup.js';
import { isViewMode, VIEWS } from './area-views.js';
import { DetailPanel } from './detail-panel.js';
import { NEIGHBOURS_PAGE } from './neighbourhood.js';
import { AREA_LOOK, Picture } from './picture.js';
import { Tree } from './tree.js';
import { createWikiCache } from './wiki-cache.js';
import { Wiki } from './wiki.js';

const BUILD_LIMIT = 50;

export class Area {
  /** What tells this area from the others; see areas.js. */
  definition;
  scope;
  picture;
  tree;
  wiki;
  wikiCache;

  /** Whether tree and wiki show value-like keywords. */
  valueSwitch = {
    get: () => preferences.get(this.definition.valuesKey) === '1',
    set: (shown) => preferences.set(this.definition.valuesKey, shown ? '1' : '0'),
  };

  #panel;
  #mode;
  #loading;

  /** Fills the element `<prefix>-km-view`. */
  constructor(definition) {
    this.definition = definition;
    this.wikiCache = createWikiCache(definition.wikiKeys);
    render(this.#part('view'), areaMarkup(definition));
    this.#createViews();
    this.#bindToolbar();
    if (definition.chat) this.#bindChat();
  }

  /** Shows a scope unsearched, in the given view mode or else in the one used last. */
  open(scope, mode) {
    if (scope !== this.scope) this.#panel.clear();
    this.scope = scope;
    this.#part('search').value = '';
    this.#switchTo([mode, preferences.get(this.#modeKey), 'tree'].find(isViewMode));
    return this.load();
  }

  /** Loads the current view with the search text. A load that is still running is cancelled. */
  async load() {
    this.#loading?.abort();
    const { signal } = (this.#loading = new AbortController());
    const view = VIEWS[this.#mode];
    const host = this.#part(view.host);
    render(host, noticeMarkup(view.waiting));
    try {
      await view.load(this, { host, search: this.#searchText, signal });
    } catch (error) {
      if (signal.aborted) return;
      render(
        host,
        noticeMarkup(html`<span class="status-err">${view.failure}<br />${errorText(error)}</span>`),
      );
      this.setStatus('오류 발생', 'err');
    }
  }

  setStatus(text, tone) {
    setStatus(this.#part('status'), text, tone);
  }

  #part(name) {
    return byId(`${this.definition.prefix}-km-${name}`);
  }

  get #modeKey() {
    return `${this.definition.prefix}KmViewMode`;
  }

  get #searchText() {
    return this.#part('search').value.trim();
  }

  #createViews() {
    const explain = (label) => window.api.graph.explain(label, this.scope);
    const onPick = (label) => this.#showDetail(label);
    const [zoomIn, zoomOut, reset, level] = ['in', 'out', 'reset', 'level'].map((name) =>
      this.#part(`zoom-${name}`),
    );
    const controls = { zoomIn, zoomOut, reset, level };
    this.picture = new Picture({ host: this.#part('viz'), controls, look: AREA_LOOK, onPick });
    this.tree = new Tree({
      host: this.#part('tree'),
      explain,
      onPick,
      onJump: (label) => this.definition.explainsJumps && onPick(label),
    });
    this.wiki = new Wiki({
      host: this.#part('wiki'),
      explain,
      cache: this.wikiCache,
      texts: this.definition.texts,
      valueSwitch: this.valueSwitch,
      status: (text) => this.setStatus(text),
      reload: () => this.load(),
      onUnknownLink: (label) => {
        // The panel's usual place is hidden while the wiki shows.
        if (this.#mode === 'wiki') this.#part('reading').append(this.#part('panel'));
        onPick(label);
      },
    });
    this.#panel = new DetailPanel({
      host: this.#part('panel'),
      explain,
      neighbours: (label, offset) =>
        window.api.graph.neighbours(label, { offset, limit: NEIGHBOURS_PAGE }, this.scope),
      onFollow: (label) => {
        this.picture.centreOn(label);
        onPick(label);
      },
    });
  }

  #bindToolbar() {
    delegate(this.#part('view'), 'click', '[data-view]', ({ dataset: { view } }) => {
      this.#switchTo(view);
      this.definition.onModeChosen?.(view);
      this.load();
    });
    const search = () =>
      this.#mode === 'tree' && this.tree.hasNodes ? this.tree.filter(this.#searchText) : this.load();
    onClick(this.#part('search-btn'), search);
    onEnterKey(this.#part('search'), search);
    onClick(this.#part('build-btn'), ({ currentTarget }) => whileBusy(currentTarget, () => this.#build()));
    // The buttons of a view that hides all the keywords it was given.
    delegate(this.#part('view'), 'click', '[data-action="show-all-kinds"]', () =>
      this.definition.showAllKinds(),
    );
    delegate(this.#part('view'), 'click', '[data-action="show-values"]', () => {
      this.valueSwitch.set(true);
      this.wikiCache.clear();
      this.load();
    });
  }

  #bindChat() {
    bindKnowledgeChat({
      ...this.definition.chat,
      scope: () => this.scope,
      waiting: '⏳ AI 추론 중...',
      fallbackNotice: '⚠ 직접 매칭 없음 — 일반 응답:',
    });
  }

  #switchTo(mode) {
    this.#mode = mode;
    preferences.set(this.#modeKey, mode);
    for (const [name, { host }] of Object.entries(VIEWS)) setVisible(this.#part(host), name === mode);
    setVisible(this.#part('reading'), mode === 'wiki');
    setVisible(this.#part('main-layout'), mode !== 'wiki');
    setVisible(this.#part('zoom-bar'), mode === 'graph');
    this.#part('main-layout').append(this.#part('panel'));
    markActive(all('[data-view]', this.#part('view')), (button) => button.dataset.view === mode);
  }

  #showDetail(label) {
    this.picture.select(label);
    this.#panel.show(label);
  }

  async #build() {
    const { scope } = this;
    // Another customer may be open by the time the build ends.
    const isStillShown = () => scope === this.scope;
    this.setStatus('⏳ 지식맵 생성 중...', 'progress');
    try {
      const result = await window.api.graph.build({ scope, limit: BUILD_LIMIT });
      if (result.errors > 0 && !result.processedChunks)
        throw new Error(result.errorSamples?.[0] || `추출 ${result.errors}건 모두 실패`);
      if (!isStillShown()) return;
      this.setStatus(`✓ 노드 ${result.nodesAdded ?? 0}개 추가됨`, 'ok');
      if (this.definition.buildEndsSearch) this.#part('search').value = '';
      this.load();
    } catch (error) {
      if (isStillShown()) this.setStatus(`실패: ${errorText(error)}`, 'err');
      alert(`지식맵 생성 실패: ${errorText(error)}`);
    }
  }
}
