// The keywords as a list grouped by kind, in which each can unfold its relations.
import { all, delegate, setVisible, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { captionOf, groupByKind } from './kinds.js';
import { byDegree, relationsOf } from './subgraph.js';

const JUMP_HIGHLIGHT_MS = 2000;

export class Tree {
  #host;
  #explain;
  #fading;

  /** `onPick(label)` is called for a click on a keyword, `onJump(label)` for a jump to one from a branch. */
  constructor({ host, explain, onPick, onJump }) {
    this.#host = host;
    this.#explain = explain;
    delegate(host, 'click', '.km-tree-label', (button) => {
      this.#highlight(rowOf(button));
      onPick(rowOf(button).dataset.label);
    });
    delegate(host, 'click', '.km-tree-toggle', (button) => this.#toggleBranch(button));
    delegate(
      host,
      'click',
      '.km-keyword',
      ({ textContent }) => this.#jumpTo(textContent) && onJump(textContent),
    );
  }

  draw(nodes) {
    render(this.#host, groupByKind(nodes).map(groupMarkup));
  }

  get hasNodes() {
    return this.#rows().length > 0;
  }

  /** Hides the keywords that do not contain the text, and the groups that this empties. */
  filter(text) {
    const wanted = text.toLowerCase();
    for (const row of this.#rows()) setVisible(row, row.dataset.label.toLowerCase().includes(wanted));
    for (const group of all('.km-tree-group', this.#host)) {
      setVisible(group, group.querySelector('.km-tree-node:not([hidden])'));
    }
  }

  #rows() {
    return all('.km-tree-node', this.#host);
  }

  #highlight(chosen) {
    clearTimeout(this.#fading);
    for (const row of this.#rows()) row.classList.toggle('highlighted', row === chosen);
  }

  #jumpTo(label) {
    const row = this.#rows().find(({ dataset }) => dataset.label === label);
    if (!row) return false;
    this.#highlight(row);
    row.closest('details').open = true;
    row.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    this.#fading = setTimeout(() => this.#highlight(null), JUMP_HIGHLIGHT_MS);
    return true;
  }

  async #toggleBranch(button) {
    const row = rowOf(button);
    const branch = row.querySelector('.km-tree-branch');
    const opens = branch.hidden || !branch.dataset.loaded;
    if (!branch.dataset.loaded) {
      button.textContent = '⏳';
      await whileBusy(button, () => this.#loadBranch(branch, row.dataset.label));
      button.textContent = '▶';
    }
    setVisible(branch, opens);
    button.setAttribute('aria-expanded', opens);
  }

  async #loadBranch(branch, label) {
    try {
      const relations = relationsOf((await this.#explain(label)).raw);
      render(
        branch,
        relations.length > 0 ? relations.map(relationMarkup) : html`<div class="hint">연결 없음</div>`,
      );
      branch.dataset.loaded = 'true';
    } catch (error) {
      render(branch, html`<div class="status-err">연결 로드 실패: ${errorText(error)}</div>`);
    }
  }
}

const rowOf = (element) => element.closest('.km-tree-node');

function groupMarkup([kind, nodes]) {
  return html`<details class="km-tree-group" open>
    <summary>${captionOf(kind)} <span class="hint">(${nodes.length})</span></summary>
    ${byDegree(nodes).map(rowMarkup)}
  </details>`;
}

function rowMarkup({ label, degree }) {
  return html`<div class="km-tree-node" data-label="${label}">
    <div class="km-tree-row">
      <button class="km-tree-toggle icon-btn" title="연결 펼치기" aria-expanded="false">▶</button>
      <button class="km-tree-label">${label}</button>
      <span class="km-tree-degree pill">${degree}</span>
    </div>
    <div class="km-tree-branch" hidden></div>
  </div>`;
}

function relationMarkup({ arrow, otherLabel, relation }) {
  return html`<div class="km-relation" title="${relation}">
    <span class="km-arrow">${arrow}</span> <button class="km-keyword">${otherLabel}</button>
    <span class="hint">${relation}</span>
  </div>`;
}
