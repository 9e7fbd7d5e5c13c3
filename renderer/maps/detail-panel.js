// One keyword explained by the model, with its neighbours as links.
import { delegate } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { relationsOf } from './subgraph.js';

export class DetailPanel {
  #host;
  #explain;
  #latest = 0;

  /** `onFollow(label)` is called for a click on a neighbour. */
  constructor({ host, explain, onFollow }) {
    this.#host = host;
    this.#explain = explain;
    delegate(host, 'click', '.km-keyword', (link) => onFollow(link.textContent));
    this.clear();
  }

  /** Also drops an explanation that is still on its way. */
  clear() {
    this.#latest++;
    render(this.#host, html`<p class="km-notice">키워드를 클릭하면<br />상세 정보가 여기에 표시됩니다.</p>`);
  }

  async show(label) {
    const ticket = ++this.#latest;
    render(this.#host, html`<p class="km-notice">⏳ <i>${label}</i> 분석 중...</p>`);
    const content = await this.#explain(label).then(
      (answer) => detailMarkup(label, answer),
      (error) => html`<p class="status-err">설명 로드 실패: ${errorText(error)}</p>`,
    );
    if (ticket === this.#latest) render(this.#host, content);
  }
}

function detailMarkup(label, { explanation, raw }) {
  const text = explanation?.trim();
  const rows = relationsOf(raw).map(
    ({ arrow, relation, otherLabel }) => html`<div class="km-relation">
      <span class="km-arrow">${arrow}</span> <span class="hint">${relation}</span>
      <button class="km-keyword">${otherLabel}</button>
    </div>`,
  );
  return html`<h3>${raw?.node?.label || label} ${raw?.node?.kind && html`<span class="pill">${raw.node.kind}</span>`}</h3>
    ${text && html`<p class="pre-wrap">${text}</p>`}
    <h4>연결된 키워드</h4>
    ${rows.length > 0 ? rows : html`<p class="hint">연결된 키워드 없음</p>`}`;
}
