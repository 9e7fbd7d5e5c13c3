// One keyword: its neighbours, a page at a time, and the model's explanation of it.
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { arrowOf, showKeyword } from './neighbourhood.js';

export class DetailPanel {
  #host;
  #options;
  #latest = 0;

  /**
   *   explain(label)           the answer of `graph_explain`
   *   neighbours(label, offset)  a page of the answer of `graph_neighbours`
   *   onFollow(label)          for a click on a neighbour
   */
  constructor({ host, ...options }) {
    this.#host = host;
    this.#options = options;
    this.clear();
  }

  /** Also drops an explanation that is still on its way. */
  clear() {
    this.#latest++;
    render(this.#host, html`<p class="km-notice">키워드를 클릭하면<br />상세 정보가 여기에 표시됩니다.</p>`);
  }

  show(label) {
    const ticket = ++this.#latest;
    const { explain, neighbours, onFollow } = this.#options;
    render(this.#host, html`<p class="km-notice">⏳ <i>${label}</i> 분석 중...</p>`);
    return showKeyword(this.#host, label, {
      explain,
      load: neighbours,
      onFollow,
      rowMarkup,
      isLatest: () => ticket === this.#latest,
      failure: (error) => html`<span class="status-err">설명 로드 실패: ${errorText(error)}</span>`,
      frame: (
        node,
      ) => html`<h3>${node.label || label} ${node.kind && html`<span class="pill">${node.kind}</span>`}</h3>
        <p class="pre-wrap km-explanation">⏳ AI 설명 생성 중...</p>
        <h4>연결된 키워드</h4>
        <div class="km-neighbours-host"></div>`,
    });
  }
}

const rowMarkup = (relation) => html`<div class="km-relation">
  <span class="km-arrow">${arrowOf(relation)}</span> <span class="hint">${relation.relation}</span>
  <button class="km-keyword" data-label="${relation.otherLabel}">${relation.otherLabel}</button>
</div>`;
