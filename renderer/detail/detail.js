// The second view of the screen "견적 이력": one stored quotation in place of the list.
import { focusRowOf } from '../history/rows.js';
import { markShownQuotation } from '../history/sidebar.js';
import { byId, onClick, setVisible } from '../shared/dom.js';
import { switchTab } from '../shared/navigation.js';
import { setUpQuestions } from './answers.js';
import { setUpBody } from './body.js';
import { renderQuotationDiff } from './comparison.js';
import { setUpExports } from './exports.js';
import { setUpHead } from './head.js';
import { setUpRevision } from './revision.js';
import { Sheet } from './sheet.js';

let sheet = null;
// Opening and closing both wait for the backend; the one that the user asked for last wins.
let latestRequest = 0;

/** Shows a quotation as it is stored. The one shown before stays when its edits cannot be saved. */
export async function openQuotation(id) {
  const ticket = ++latestRequest;
  if (sheet && !(await sheet.flush())) return;
  const quotation = await window.api.quotation.find(id);
  const customer = quotation?.customerId ? await window.api.customer.find(quotation.customerId) : null;
  if (ticket !== latestRequest) return;

  // The entry fetches the whole list, so it comes after the two small requests and is not waited for.
  sheet = null;
  switchTab('quotations');
  showView(true, quotation && buildSheet(quotation, customer));
  document.querySelector('main').scrollTop = 0;
  // What was clicked to get here may be hidden now; the keyboard starts from the quotation's title.
  byId('qd-title')?.focus({ preventScroll: true });
}

/** Back to the list, unless there are edits that cannot be saved. */
export async function closeQuotationDetail() {
  const ticket = ++latestRequest;
  if (sheet && !(await sheet.flush())) return;
  if (ticket === latestRequest) showView(false, null);
}

function buildSheet(quotation, customer) {
  const built = new Sheet(quotation, customer);
  setUpHead(built);
  setUpExports(built);
  setUpBody(built);
  // What an answer or a revision opens once it has ended, and whether it did: the owner may have opened
  // another quotation since, which then stays.
  const follow = async (id) => sheet?.quotation.id === quotation.id && (await openQuotation(id), true);
  setUpQuestions(built, follow);
  setUpRevision(built, follow);
  renderQuotationDiff(quotation, built.part('diff'));
  built.follow('saved', () => renderQuotationDiff(quotation, built.part('diff')));
  return built;
}

function showView(isDetail, shownSheet) {
  sheet = shownSheet;
  byId('qd-host').replaceChildren(sheet?.panel ?? '');
  setVisible('q-list-view', !isDetail);
  setVisible('q-detail-view', isDetail);
  markShownQuotation(sheet?.quotation.id ?? null);
}

onClick('qd-back', async () => {
  const { id } = sheet.quotation;
  await switchTab('quotations');
  if (!sheet) focusRowOf(id);
});
