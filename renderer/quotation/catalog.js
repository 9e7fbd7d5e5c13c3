// The item catalog as the line tables see it: the suggestions of a name input and the source of autofill.
import { byId } from '../shared/dom.js';
import { append, html, render } from '../shared/html.js';

export const SUGGESTIONS_ID = 'catalog-suggestions';

export let catalog = [];

export async function refreshCatalog() {
  catalog = await window.api.item.list().catch(() => []);
  const list =
    byId(SUGGESTIONS_ID) ?? append(document.body, html`<datalist id="${SUGGESTIONS_ID}"></datalist>`);
  render(list, catalog.map(suggestion));
}

function suggestion({ code, name, spec }) {
  const label = `${code ? `[${code}] ` : ''}${name ?? ''}${spec ? ` / ${spec}` : ''}`;
  return html`<option value="${name}" label="${label}"></option>`;
}
