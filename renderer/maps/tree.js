// The keywords as a tree grouped by kind, in which each can unfold its relations. The tree is one stop of the
// Tab key; the arrows move inside it, as in a file manager's folder tree.
import { all, delegate, isEnterKey, on, setVisible, whileBusy } from '../shared/dom.js';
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
    delegate(host, 'click', '.km-tree-toggle', (toggle) => this.#toggleBranch(rowOf(toggle)));
    delegate(host, 'click', '.km-tree-caption', (caption) => toggleGroup(caption.parentElement));
    delegate(
      host,
      'click',
      '.km-keyword',
      ({ textContent }) => this.#jumpTo(textContent) && onJump(textContent),
    );
    delegate(host, 'focusin', '[role="treeitem"]', (item) => this.#takeTabStop(item));
    on(host, 'keydown', (event) => this.#onKey(event));
  }

  draw(nodes) {
    render(
      this.#host,
      html`<div role="tree" aria-label="키워드">${groupByKind(nodes).map(groupMarkup)}</div>`,
    );
    const first = this.#host.querySelector('[role="treeitem"]');
    if (first) first.tabIndex = 0;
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

  /** The items that show, in the order of the arrows. */
  #shownItems() {
    return all('[role="treeitem"]', this.#host).filter((item) => item.getClientRects().length > 0);
  }

  #takeTabStop(chosen) {
    for (const item of all('[role="treeitem"][tabindex="0"]', this.#host)) item.tabIndex = -1;
    chosen.tabIndex = 0;
  }

  #onKey(event) {
    const item = event.target.closest?.('[role="treeitem"]');
    if (!item || event.altKey || event.ctrlKey || event.metaKey) return;
    const items = this.#shownItems();
    const at = items.indexOf(item);
    const expanded = item.getAttribute('aria-expanded');
    const parent = item.parentElement.closest('[role="treeitem"]');
    const moves = {
      ArrowDown: () => items[at + 1],
      ArrowUp: () => items[at - 1],
      Home: () => items[0],
      End: () => items.at(-1),
      ArrowRight: () => (expanded === 'true' ? items[at + 1] : expanded === 'false' && this.#expand(item)),
      ArrowLeft: () => (expanded === 'true' ? this.#expand(item, false) : parent),
    };
    let next;
    if (moves[event.key]) next = moves[event.key]();
    else if (isEnterKey(event) || event.key === ' ') this.#activate(item);
    else return;
    event.preventDefault();
    if (next instanceof Element) next.focus();
  }

  /** Opens or closes a group or a keyword's relations; answers nothing, as the focus stays. */
  #expand(item, opens = true) {
    if (item.classList.contains('km-tree-group')) toggleGroup(item, opens);
    else if (opens !== (item.getAttribute('aria-expanded') === 'true')) this.#toggleBranch(item);
  }

  #activate(item) {
    const target = item.matches('.km-tree-group')
      ? item.querySelector('.km-tree-caption')
      : item.querySelector('.km-keyword, .km-tree-label');
    target?.click();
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
    toggleGroup(row.closest('.km-tree-group'), true);
    row.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
    this.#fading = setTimeout(() => this.#highlight(null), JUMP_HIGHLIGHT_MS);
    return true;
  }

  async #toggleBranch(row) {
    const toggle = row.querySelector('.km-tree-toggle');
    const branch = row.querySelector('.km-tree-branch');
    const opens = branch.hidden || !branch.dataset.loaded;
    if (!branch.dataset.loaded) {
      toggle.textContent = '⏳';
      await whileBusy(toggle, () => this.#loadBranch(branch, row.dataset.label));
      toggle.textContent = '▶';
    }
    setVisible(branch, opens);
    row.setAttribute('aria-expanded', opens);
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

function toggleGroup(group, opens = group.getAttribute('aria-expanded') !== 'true') {
  group.setAttribute('aria-expanded', opens);
  setVisible(group.querySelector('[role="group"]'), opens);
}

// Only the items take the focus: the tree is one stop of the Tab key, and the arrows reach the rest.
function groupMarkup([kind, nodes]) {
  return html`<div class="km-tree-group" role="treeitem" aria-expanded="true" tabindex="-1">
    <div class="km-tree-caption">${captionOf(kind)} <span class="hint">(${nodes.length})</span></div>
    <div role="group">${byDegree(nodes).map(rowMarkup)}</div>
  </div>`;
}

function rowMarkup({ label, degree }) {
  return html`<div class="km-tree-node" role="treeitem" aria-expanded="false" tabindex="-1" data-label="${label}">
    <div class="km-tree-row">
      <span class="km-tree-toggle icon-btn" title="연결 펼치기" aria-hidden="true">▶</span>
      <span class="km-tree-label">${label}</span>
      <span class="km-tree-degree pill">${degree}</span>
    </div>
    <div class="km-tree-branch" role="group" hidden></div>
  </div>`;
}

function relationMarkup({ arrow, otherLabel, relation }) {
  return html`<div class="km-relation" role="treeitem" tabindex="-1" title="${relation}">
    <span class="km-arrow">${arrow}</span> <span class="km-keyword">${otherLabel}</span>
    <span class="hint">${relation}</span>
  </div>`;
}
