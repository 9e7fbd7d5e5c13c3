// Finding the links in the text of a wiki article.

const BRACKETED = /\[\[([^\n]+?)\]\]/;
// Shorter labels are too often part of another word.
const MIN_LINKED_LENGTH = 6;

/** A label as it stands in element ids and link attributes. */
export const attributeForm = (label) => label.replace(/[^A-Za-z0-9가-힣_-]/g, '_');

/**
 * Cuts a text into strings and `{label}` links: what stands in double square brackets, and the related labels.
 * Korean attaches its particles to the word, so only an end in Latin letters or digits needs a boundary.
 */
export function splitAtLinks(text, relatedLabels) {
  const patterns = relatedLabels
    .filter((label) => label.length >= MIN_LINKED_LENGTH)
    .sort((a, b) => b.length - a.length)
    .map((label) => new RegExp(`(${patternOf(label)})`));
  return [BRACKETED, ...patterns].reduce(
    (parts, pattern) => parts.flatMap((part) => (typeof part === 'string' ? cut(part, pattern) : part)),
    [text],
  );
}

function patternOf(label) {
  const boundary = (character) => (/\w/.test(character) ? String.raw`\b` : '');
  return boundary(label[0]) + label.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&') + boundary(label.at(-1));
}

const cut = (text, pattern) => text.split(pattern).map((part, index) => (index % 2 ? { label: part } : part));
