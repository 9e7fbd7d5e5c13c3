// The keywords as short articles, which the model writes from each one's neighbourhood.
import { _qpvShow, _wikiFindQuotationByLabel } from '../preview/preview.js';
import { all, delegate, setText } from '../shared/dom.js';
import { append, html, render } from '../shared/html.js';
import { kindOf } from './kinds.js';
import { articleIdOf, articleMarkup } from './wiki-article.js';

const BATCH_SIZE = 5;
const HIGHLIGHT_MS = 1500;

export class Wiki {
  #options;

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
    delegate(host, 'click', '.km-wiki-link', (link, event) => {
      event.preventDefault();
      this.#follow(link.textContent);
    });
  }

  /** Once `signal` is aborted, this asks for nothing more and touches neither the page nor the cache. */
  async draw(nodes, version, signal) {
    const { host, cache, status } = this.#options;
    let sections = cache.read(version);
    const origin = sections ? ' (캐시)' : '';
    if (!sections) {
      sections = await this.#generate(nodes, signal);
      cache.write(version, sections);
    }
    render(host, [this.#toolbarMarkup(), sections.map(articleMarkup)]);
    status(`${sections.length}개 노드${origin}`);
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
      const { outgoing = [], incoming = [] } = raw ?? {};
      return { ...section, explanation: explanation || '(설명 없음)', outgoing, incoming };
    } catch {
      return { ...section, explanation: '(설명 fetch 실패)', _failed: true };
    }
  }

  #toolbarMarkup() {
    const { texts, valueSwitch } = this.#options;
    return html`<div class="row km-wiki-toolbar">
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
  return html`<div class="km-wiki-progress">
      <div class="row"><b>Wiki 글 생성 중...</b><span class="km-wiki-count hint push">0 / ${total}</span></div>
      <div class="km-wiki-track"><div class="km-wiki-bar"></div></div>
      <div class="km-wiki-note hint ellipsis">처음 ${total}개 핵심 노드를 LLM 으로 설명 중.${durationNote}</div>
    </div>
    <div class="km-wiki-sections"></div>`;
}
