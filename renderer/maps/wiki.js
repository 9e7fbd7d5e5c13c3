// The keywords as short articles, which the model writes from each one's neighbourhood.
import { _qpvShow, _wikiFindQuotationByLabel } from '../preview/preview.js';
import { all, delegate, delegateBusyClick, setText } from '../shared/dom.js';
import { append, html, render } from '../shared/html.js';
import { drawnOf } from './drawn.js';
import { kindOf } from './kinds.js';
import { articleIdOf, articleMarkup } from './wiki-article.js';

const BATCH_SIZE = 5;
const HIGHLIGHT_MS = 1500;
// The articles' headings stand under this one, whatever heading the screen gives the map.
const HEADING = html`<h2 class="visually-hidden">Wiki 글</h2>`;

export class Wiki {
  #options;
  /** The version, the keywords written and the offset of the next, and where to ask for them. */
  #state = {};

  /**
   *   texts                  `durationNote` and `regenerateTitle`, both optional
   *   valueSwitch            `{get, set}`: whether value-like keywords are shown
   *   reload()               loads the wiki again
   *   onUnknownLink(label)   for a link to something that has neither a section nor a quotation
   */
  constructor(options) {
    const { host, cache, valueSwitch, reload } = (this.#options = options);
    const regenerate = () => {
      cache.clear();
      reload();
    };
    delegate(host, 'click', '.km-wiki-regenerate', regenerate);
    delegate(host, 'change', '.km-wiki-values', ({ checked }) => {
      valueSwitch.set(checked);
      regenerate();
    });
    delegateBusyClick(host, '.km-wiki-more', () => this.#more());
    delegate(host, 'click', '.km-wiki-link', (link, event) => {
      event.preventDefault();
      this.#follow(link.textContent);
    });
  }

  /** The keywords of one page, each of which costs one request to the model. */
  pageSize = BATCH_SIZE;

  /**
   * Writes the articles of the first page of keywords; `keywordsFrom(offset)` gives a later page, and each
   * says where the `next` begins. Once `signal` is aborted, this asks for nothing more and touches neither
   * the page nor the cache.
   */
  async draw({ first, keywordsFrom }, version, signal) {
    const cached = this.#options.cache.read(version);
    this.#state = { version, keywordsFrom, signal, total: first.total };
    if (cached) return this.#show(cached, ' (캐시)');
    const sections = await this.#generate(first.keywords, signal);
    this.#keep({ sections, next: first.next });
    this.#show(this.#state, '');
  }

  async #more() {
    const { keywordsFrom, signal, next, sections } = this.#state;
    const page = await keywordsFrom(next);
    const written = await Promise.all(page.keywords.map((node) => this.#writeSection(node)));
    signal.throwIfAborted();
    this.#keep({ sections: [...sections, ...written], next: page.next });
    this.#show(this.#state, '');
  }

  #keep(progress) {
    Object.assign(this.#state, progress);
    this.#options.cache.write(this.#state.version, { sections: progress.sections, next: progress.next });
  }

  #show({ sections, next }, origin) {
    const { host, status } = this.#options;
    Object.assign(this.#state, { sections, next });
    const { total } = this.#state;
    const more =
      next < total &&
      html`<button class="small km-wiki-more">📖 다음 글 ${Math.min(this.pageSize, total - next)}개 쓰기</button>`;
    render(host, [this.#toolbarMarkup(), sections.map(articleMarkup), more]);
    status(`${drawnOf(sections.length, total)}${origin}`);
  }

  async #generate(nodes, signal) {
    const { host, status, texts } = this.#options;
    const total = nodes.length;
    render(host, progressMarkup(total, texts.durationNote));
    const part = (name) => host.querySelector(`.km-wiki-${name}`);

    const sections = [];
    while (sections.length < total) {
      const batch = nodes.slice(sections.length, sections.length + BATCH_SIZE);
      const written = await Promise.all(batch.map((node) => this.#writeSection(node)));
      signal.throwIfAborted();
      const done = sections.push(...written);
      part('bar').style.width = `${Math.round((done / total) * 100)}%`;
      setText(part('count'), `${done} / ${total}`);
      setText(part('note'), `방금 처리: ${batch.map(({ label }) => label).join(', ')}`);
      status(`Wiki 생성 중 ${done}/${total}...`);
      append(part('sections'), written.map(articleMarkup));
    }
    return sections;
  }

  async #writeSection(node) {
    const section = {
      label: node.label,
      kind: kindOf(node),
      degree: node.degree,
      outgoing: [],
      incoming: [],
    };
    try {
      const { explanation, raw } = await this.#options.explain(node.label);
      const { outgoing = [], incoming = [], outgoingTotal, incomingTotal } = raw ?? {};
      const totals = {
        outgoingTotal: outgoingTotal ?? outgoing.length,
        incomingTotal: incomingTotal ?? incoming.length,
      };
      return { ...section, explanation: explanation || '(설명 없음)', outgoing, incoming, ...totals };
    } catch {
      return { ...section, explanation: '(설명 fetch 실패)', _failed: true };
    }
  }

  #toolbarMarkup() {
    const { texts, valueSwitch } = this.#options;
    return html`${HEADING}
      <div class="row km-wiki-toolbar">
      <button class="small km-wiki-regenerate" title="${texts.regenerateTitle}">🔄 Wiki 다시 생성</button>
      <label class="check push">
        <input type="checkbox" class="km-wiki-values" ${valueSwitch.get() && 'checked'} />
        💰 가격·날짜 등 보조 노드도 보이기
      </label>
    </div>`;
  }

  async #follow(label) {
    const quotation = await _wikiFindQuotationByLabel(label);
    if (quotation) return _qpvShow(quotation);

    // Labels in other scripts can share one id, so the title is tried first.
    const articles = all('article', this.#options.host);
    const article =
      articles.find(({ dataset }) => dataset.title === label) ??
      articles.find(({ id }) => id === articleIdOf(label));
    if (!article) return this.#options.onUnknownLink(label);
    article.scrollIntoView({ behavior: 'smooth', block: 'start' });
    article.classList.add('highlighted');
    setTimeout(() => article.classList.remove('highlighted'), HIGHLIGHT_MS);
  }
}

function progressMarkup(total, durationNote) {
  return html`${HEADING}
    <div class="km-wiki-progress">
      <div class="row"><b>Wiki 글 생성 중...</b><span class="km-wiki-count hint push">0 / ${total}</span></div>
      <div class="km-wiki-track"><div class="km-wiki-bar"></div></div>
      <div class="km-wiki-note hint ellipsis">처음 ${total}개 핵심 노드를 LLM 으로 설명 중.${durationNote}</div>
    </div>
    <div class="km-wiki-sections"></div>`;
}
