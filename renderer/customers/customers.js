// The screen "고객사": the customers as cards, each of which leads to that customer's focus view.
import { loadCustomers } from '../quotation/customers.js';
import { listOf } from '../quotation/lines.js';
import { announceChange } from '../shared/changes.js';
import { all, byId, delegate, on, onBusyClick } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { loadError } from '../shared/load-error.js';
import { onNavigate, onScreenEnter } from '../shared/navigation.js';
import { STATE } from '../shared/state.js';
import { showErrorToast } from '../shared/toast.js';
import { bindCustomerFocus, closeCustomerFocus, openCustomerFocus } from './focus.js';
import { flushNotes } from './form.js';

/** Why the list could not be fetched, while that lasts. */
let failure = null;
/**
 * About two screenfuls of a large window. Each card that is laid out before the first shows keeps it waiting: 120
 * took twice the time of fetching 3,000 customers, and thousands would keep the screen from showing.
 */
const CARDS_PAGE = 60;
let shownCards = CARDS_PAGE;

async function refreshCustomerList() {
  failure = null;
  shownCards = CARDS_PAGE;
  await loadCustomers().catch((error) => (failure = error));
  renderCards();
}

function renderCards() {
  if (failure) return render(byId('cust-list'), loadError(failure));
  const search = byId('cust-search').value.trim().toLowerCase();
  const found = STATE.customers.filter(({ name }) =>
    String(name ?? '')
      .toLowerCase()
      .includes(search),
  );
  const more =
    found.length > shownCards &&
    html`<button class="cust-more" data-shown="${shownCards}">
      더 보기 (${found.length}개 중 ${shownCards}개 표시)
    </button>`;
  render(
    byId('cust-list'),
    found.length > 0
      ? [found.slice(0, shownCards).map(card), more]
      : html`<div class="empty">고객사가 없습니다.</div>`,
  );
}

function showMoreCards(button) {
  shownCards += CARDS_PAGE;
  renderCards();
  // The next card takes the focus that the button had.
  byId('cust-list').querySelectorAll('.cust-card')[Number(button.dataset.shown)]?.focus();
}

function card({ id, name, channels, updatedAt }) {
  const mark = id === STATE.selectedCustomerId && 'active';
  return html`<button class="card cust-card ${mark}" data-id="${id}">
    <span class="cust-card-name">${name}</span>
    <span class="meta">${listOf(channels).length}개 채널 · ${today(updatedAt)}</span>
  </button>`;
}

function showList() {
  closeCustomerFocus();
  return refreshCustomerList();
}

async function leaveCustomer() {
  const left = STATE.selectedCustomerId;
  STATE.selectedCustomerId = null;
  flushNotes();
  await showList();
  // From the card of the customer just left, or from the search when it has gone.
  refocus(all('.cust-card', 'cust-list').find((card) => card.dataset.id === left) ?? byId('cust-search'));
}

async function addCustomer() {
  const name = prompt('고객사 이름?');
  if (!name?.trim()) return;
  let added;
  try {
    added = await window.api.customer.save({ name, channels: [], notes: '' });
  } catch (error) {
    return showErrorToast('고객사 추가 실패', error);
  }
  await Promise.all([announceChange('customers'), openCustomerFocus(added.id)]);
}

onNavigate(flushNotes);
onScreenEnter('customers', showList);
on('cust-search', 'input', () => {
  shownCards = CARDS_PAGE;
  renderCards();
});
delegate('cust-list', 'click', '.cust-more', showMoreCards);
onBusyClick('cust-add', addCustomer);
delegate('cust-list', 'click', '.cust-card', (button) => openCustomerFocus(button.dataset.id));
bindCustomerFocus({ onLeave: leaveCustomer });
