// The part of the knowledge that the screen works on.
import { all, byId, markActive, on, onClick, setText } from '../shared/dom.js';
import { append, options } from '../shared/html.js';

const SELECT = 'gr-scope-customer';
const NAMES = { '': '전체 범위', internal: '🏢 회사 내부 지식맵', public: '📖 공개 지식맵' };

let scope = '';
let areCustomersListed = false;

/** Null stands for all knowledge. */
export const currentScope = () => scope || null;

export async function fillCustomerScopes() {
  if (areCustomersListed) return;
  areCustomersListed = true;
  const customers = await window.api.customer.list().catch(() => []);
  append(byId(SELECT), options(customers.map(({ id, name }) => [`customer:${id}`, name || '(이름 없음)'])));
}

export function bindScopeBar(onChosen) {
  const buttons = all('.gr-scope-btn', 'gr-scope-bar');
  const select = byId(SELECT);
  function choose(chosen) {
    scope = chosen;
    markActive(buttons, (button) => button.dataset.scope === scope);
    select.value = scope in NAMES ? '' : scope;
    setText(
      'gr-scope-hint',
      `현재: ${NAMES[scope] ?? `🏪 고객사별 지식맵 — ${select.selectedOptions[0].text}`}`,
    );
    onChosen();
  }
  for (const button of buttons) onClick(button, () => choose(button.dataset.scope));
  on(select, 'change', () => select.value && choose(select.value));
}
