// The only way the page builds markup. Every inserted value is escaped unless it is markup itself:
//
//   render(list, rows.map((row) => html`<li title="${row.note}">${row.name} ${row.isNew && html`<b>new</b>`}</li>`));
//
// A list is joined; null, undefined and false leave nothing. Always quote attribute values.
import { isBusy } from './dom.js';
import { escapeHtml, renderMarkdown } from './utils.js';

class Markup {
  constructor(source) {
    this.source = source;
  }
}

/** The HTML text of anything that `html` accepts as a value. */
export function sourceOf(content) {
  if (content instanceof Markup) return content.source;
  if (Array.isArray(content)) return content.map(sourceOf).join('');
  return content === false ? '' : escapeHtml(content);
}

export function html(texts, ...values) {
  return new Markup(texts.reduce((source, text, index) => source + sourceOf(values[index - 1]) + text));
}

/** Marks HTML text as markup. Only for text that the page built itself, such as a cached `sourceOf`. */
export const trusted = (source) => new Markup(source);

/** Outside text rendered as Markdown; show it in an element of class `markdown`. */
export const markdown = (text) => trusted(renderMarkdown(text));

/** The list with `separator` between its entries. */
export const joined = (list, separator) => list.map((entry, index) => (index ? [separator, entry] : entry));

/** Replaces the content of `element`. */
export function render(element, content) {
  element.innerHTML = sourceOf(content);
}

/**
 * Makes the content of `element` that of `content` and keeps every node that has its like in the same place,
 * so that only what differs is drawn again. The web view keeps memory for each text field that a page throws
 * away and draws anew in one frame, and never gives it back: content that is drawn again and again, and holds
 * fields, is updated with this. A form control that stays takes the new value, choice and check, and loses a
 * validity message of its own. A control whose work is under way (`whileBusy`) belongs to the content it was
 * clicked in, so it is replaced: the new content's control is free, and the work ends on the old one.
 */
export function update(element, content) {
  const template = document.createElement('template');
  template.innerHTML = sourceOf(content);
  updateChildren(element, template.content);
}

function updateChildren(target, source) {
  let kept = target.firstChild;
  for (const node of [...source.childNodes]) {
    if (kept && isLike(kept, node)) {
      updateNode(kept, node);
      kept = kept.nextSibling;
    } else {
      target.insertBefore(node, kept);
    }
  }
  while (kept) {
    const next = kept.nextSibling;
    kept.remove();
    kept = next;
  }
}

const isLike = (kept, node) =>
  kept.nodeName === node.nodeName &&
  (kept.nodeType !== Node.ELEMENT_NODE ||
    (kept.getAttribute('type') === node.getAttribute('type') && !isBusy(kept)));

function updateNode(kept, node) {
  if (kept.nodeType !== Node.ELEMENT_NODE) {
    if (kept.nodeValue !== node.nodeValue) kept.nodeValue = node.nodeValue;
    return;
  }
  for (const { name } of [...kept.attributes]) if (!node.hasAttribute(name)) kept.removeAttribute(name);
  for (const { name, value } of node.attributes) {
    if (kept.getAttribute(name) !== value) kept.setAttribute(name, value);
  }
  // The new options move out of `node` into `kept`, taking the choice that they bring with them.
  const choice = node instanceof HTMLSelectElement ? [...node.options].map((option) => option.selected) : [];
  updateChildren(kept, node);
  if (kept instanceof HTMLInputElement || kept instanceof HTMLTextAreaElement) {
    if (kept.value !== node.defaultValue) kept.value = node.defaultValue;
    if (kept.checked !== node.defaultChecked) kept.checked = node.defaultChecked;
  }
  if (kept instanceof HTMLSelectElement) {
    for (const [index, option] of [...kept.options].entries()) option.selected = choice[index];
  }
  if ('setCustomValidity' in kept) kept.setCustomValidity('');
}

/** Adds to the end of `element` and returns its last child element. */
export function append(element, content) {
  element.insertAdjacentHTML('beforeend', sourceOf(content));
  return element.lastElementChild;
}

/** The options of a select from `[value, caption]` pairs. */
export function options(pairs, selectedValue) {
  return pairs.map(
    ([value, caption]) =>
      html`<option value="${value}" ${value === selectedValue && 'selected'}>${caption}</option>`,
  );
}
