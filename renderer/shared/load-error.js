// What a list shows when it could not be fetched: the backend's reason, in the place where the list's own "there
// is nothing here" would otherwise say, wrongly, that there is nothing.
import { errorText } from './format.js';
import { html } from './html.js';

export const loadError = (error) =>
  html`<div class="empty load-error" role="alert">⚠ ${errorText(error)}</div>`;

/** The same as the one row of a table with `columns` columns. */
export const loadErrorRow = (error, columns) =>
  html`<tr><td colspan="${columns}" class="empty load-error" role="alert">⚠ ${errorText(error)}</td></tr>`;
