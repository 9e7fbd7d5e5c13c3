const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Replaces the characters that `pattern` finds by their entities. */
export const escapeMatches = (value, pattern) =>
  String(value ?? '').replace(pattern, (character) => ENTITIES[character]);

/** Any value as text that is safe between tags and inside a quoted attribute. */
export const escapeHtml = (value) => escapeMatches(value, /[&<>"']/g);
