// The chips with which the user chooses the kinds that the company's map shows.
import { all, byId, delegate, markActive, onClick } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { preferences } from '../shared/storage.js';
import { captionOf, ITEM_KINDS, TERM_KINDS } from './kinds.js';

const KEY = 'usKmKindFilter';
const CHIPS = 'us-km-kind-chips';

/** The kinds that the owner chose to show, or null before a choice. */
export function storedKinds() {
  const kinds = preferences.getJson(KEY);
  return Array.isArray(kinds) ? kinds : null;
}

/** Until the user has chosen, the kinds that have a screen of their own are left out. */
export function isKindChosen(kind) {
  return storedKinds()?.includes(kind) ?? ![...ITEM_KINDS, ...TERM_KINDS].includes(kind);
}

export const kindFilterMarkup = html`<div class="km-kind-filter">
  <span class="hint nowrap">표시할 종류:</span>
  <span id="${CHIPS}" class="row"></span>
  <button id="us-km-kind-all" class="small" title="모두 켜기">모두</button>
  <button id="us-km-kind-none" class="small" title="모두 끄기">없음</button>
</div>`;

const chips = () => all('.chip', CHIPS);
const offeredKinds = () => chips().map((chip) => chip.dataset.kind);

function markChosenChips() {
  markActive(chips(), (chip) => isKindChosen(chip.dataset.kind));
  for (const chip of chips()) chip.setAttribute('aria-pressed', chip.matches('.active'));
}

/** From the number of matching keywords of each kind; answers the kinds to show. */
export function renderKindChips(counts) {
  const offered = Object.entries(counts).sort(([, a], [, b]) => b - a);
  const chipMarkup = ([kind, count]) =>
    html`<button class="chip" data-kind="${kind}">${captionOf(kind)} <b>${count}</b></button>`;
  render(
    byId(CHIPS),
    offered.length > 0 ? offered.map(chipMarkup) : html`<span class="hint">데이터 없음</span>`,
  );
  // The default of an empty map would be an empty choice, which hides all that the first build finds.
  if (offered.length > 0 && !storedKinds()) preferences.setJson(KEY, offeredKinds().filter(isKindChosen));
  markChosenChips();
  return offered.map(([kind]) => kind).filter(isKindChosen);
}

let onChosen = () => {};

function choose(kinds) {
  if (chips().length === 0) return;
  preferences.setJson(KEY, kinds);
  markChosenChips();
  onChosen();
}

/** As the button "모두" does: every kind that the map holds. */
export const chooseAllKinds = () => choose(offeredKinds());

export function bindKindFilter(whenChosen) {
  onChosen = whenChosen;
  delegate(CHIPS, 'click', '.chip', ({ dataset: { kind } }) => {
    const others = (storedKinds() ?? []).filter((each) => each !== kind);
    choose(isKindChosen(kind) ? others : [...others, kind]);
  });
  onClick('us-km-kind-all', chooseAllKinds);
  onClick('us-km-kind-none', () => choose([]));
}
