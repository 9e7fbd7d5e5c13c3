// The item catalog as the line tables see it: the source of the name suggestions and of autofill.
import { suggestionList } from './suggestions.js';

export let catalog = [];

export async function refreshCatalog() {
  catalog = await window.api.item.list().catch(() => []);
  suggestionList();
}
