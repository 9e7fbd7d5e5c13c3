// The chat that puts questions to the knowledge map from any screen.
import { currentScope, jumpToExplain } from '../graph/graph.js';
import { all, byId, delegate, markActive, on } from '../shared/dom.js';
import { inNameOrder } from '../shared/format.js';
import { append, html, joined, options } from '../shared/html.js';
import { bindKnowledgeChat } from '../shared/knowledge-chat.js';
import { switchTab } from '../shared/navigation.js';

const MAX_RELATED = 6;

const customerSelect = byId('ask-scope-customer');

/** Empty leaves the choice to the knowledge-map screen. */
let scope = '';

export async function loadCustomerScopes() {
  try {
    const customers = inNameOrder(await window.api.customer.list());
    append(
      customerSelect,
      options(customers.map(({ id, name }) => [`customer:${id}`, name || '(이름 없음)'])),
    );
  } catch (error) {
    console.warn('[ask] customer list failed:', error);
  }
}

function chooseScope(chosen) {
  scope = chosen;
  markActive(all('[data-scope]', 'ask-scopes'), (button) => button.dataset.scope === scope);
  customerSelect.value = scope.startsWith('customer:') ? scope : '';
}

/** Many edges of an answer end in the same keyword, often the one asked about, which is listed once. */
function relatedLine({ edges }) {
  const labels = [...new Set((edges ?? []).map(({ targetLabel }) => targetLabel).filter(Boolean))];
  const links = labels.slice(0, MAX_RELATED).map((label) => html`<a href="#">${label}</a>`);
  return links.length > 0 && html`<div class="meta ask-related">🔗 관련: ${joined(links, ' · ')}</div>`;
}

bindKnowledgeChat({
  log: 'ask-chat',
  input: 'gr-question',
  send: 'gr-ask',
  clear: 'ask-clear',
  scope: () => scope || currentScope(),
  footer: relatedLine,
  bubbleClass: 'ask-bubble',
});
delegate('ask-scopes', 'click', '[data-scope]', (button) => chooseScope(button.dataset.scope));
// The selector's first entry is only its caption.
on(customerSelect, 'change', () => chooseScope(customerSelect.value || scope));
delegate('ask-chat', 'click', '.ask-related a', (link, event) => {
  event.preventDefault();
  switchTab('graph');
  jumpToExplain(link.textContent);
});
