// The only way the page builds markup. Every inserted value is escaped unless it is markup itself:
//
//   render(list, rows.map((row) => html`<li title="${row.note}">${row.name} ${row.isNew && html`<b>new</b>`}</li>`));
//
// A list is joined; null, undefined and false leave nothing. Always quote attribute values.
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
