// The catalog's names offered under a name field while it is typed in. The page draws the list itself, rather
// than leaving it to a datalist, because it has to know whether the list is open: Escape then closes the list
// and keeps the text, and only an Escape with no list open puts the cell back.
import { byId, isEscapeKey, on } from '../shared/dom.js';
import { append, html, render } from '../shared/html.js';

export const SUGGESTIONS_ID = 'catalog-suggestions';
const MAX_SHOWN = 8;
const GAP_PX = 2;

/** The field that the list is open under, with what it offers and how a choice is taken. */
let open = null;

const nameOf = (item) => String(item?.name ?? '').trim();

/**
 * The list, made on first use; `aria-controls` of each name field names it. It stands inside the main region,
 * where every table of lines is, so that a screen reader finds it among the screen's content.
 */
export function suggestionList() {
  return (
    byId(SUGGESTIONS_ID) ??
    append(
      document.querySelector('main'),
      html`<ul id="${SUGGESTIONS_ID}" class="suggestion-list" role="listbox" hidden></ul>`,
    )
  );
}

/**
 * Offers the items whose name holds what `field` holds, or every item when `everything`; `pick(name)` takes
 * the one chosen. Nothing to offer closes the list.
 */
export function offerNames(field, items, pick, everything = false) {
  const typed = field.value.trim().toLowerCase();
  const names = [...new Set(items.map(nameOf).filter(Boolean))];
  const offered = names.filter((name) => everything || (typed && name.toLowerCase().includes(typed)));
  if (offered.length === 0) return closeSuggestions();
  open = { field, pick, names: offered.slice(0, MAX_SHOWN), active: -1 };
  const labels = new Map(items.map((item) => [nameOf(item), labelOf(item)]));
  const list = suggestionList();
  render(
    list,
    open.names.map(
      (name, index) =>
        html`<li id="${SUGGESTIONS_ID}-${index}" role="option" aria-selected="false" data-index="${index}">
          ${labels.get(name)}
        </li>`,
    ),
  );
  list.hidden = false;
  field.setAttribute('aria-expanded', 'true');
  place(list, field);
}

export function closeSuggestions() {
  if (!open) return;
  open.field.setAttribute('aria-expanded', 'false');
  open.field.removeAttribute('aria-activedescendant');
  open = null;
  suggestionList().hidden = true;
}

/** Takes a key pressed in `field` when the list is open under it; true when the key was the list's. */
export function takeSuggestionKey(field, event) {
  if (open?.field !== field || event.isComposing) return false;
  if (isEscapeKey(event)) {
    closeSuggestions();
    return true;
  }
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    const step = event.key === 'ArrowDown' ? 1 : -1;
    highlight((open.active + step + open.names.length + 1) % (open.names.length + 1));
    return true;
  }
  if (event.key === 'Enter' && event.keyCode !== 229 && open.active >= 0) {
    choose(open.active);
    return true;
  }
  return false;
}

/** The code and specification tell apart items of one name. */
function labelOf({ code, name, spec }) {
  return `${code ? `[${code}] ` : ''}${name ?? ''}${spec ? ` / ${spec}` : ''}`;
}

/** Moves the highlight; one step past either end goes back to the typed text, highlighting nothing. */
function highlight(position) {
  open.active = position === open.names.length ? -1 : position;
  for (const option of suggestionList().children) {
    option.setAttribute('aria-selected', String(Number(option.dataset.index) === open.active));
  }
  if (open.active < 0) return open.field.removeAttribute('aria-activedescendant');
  open.field.setAttribute('aria-activedescendant', `${SUGGESTIONS_ID}-${open.active}`);
  byId(`${SUGGESTIONS_ID}-${open.active}`).scrollIntoView({ block: 'nearest' });
}

function choose(index) {
  const { field, pick, names } = open;
  closeSuggestions();
  field.value = names[index];
  pick(names[index]);
}

/** Under the field, or above it where the window has no room below. */
function place(list, field) {
  const box = field.getBoundingClientRect();
  list.style.left = `${box.left}px`;
  list.style.minWidth = `${box.width}px`;
  const below = innerHeight - box.bottom - GAP_PX;
  const isAbove = below < list.offsetHeight && box.top > below;
  list.style.top = isAbove ? `${box.top - GAP_PX - list.offsetHeight}px` : `${box.bottom + GAP_PX}px`;
}

// A press on an option must not take the focus from the field, which would close the list before the click.
on(document, 'mousedown', (event) => {
  if (event.target.closest?.(`#${SUGGESTIONS_ID}`)) event.preventDefault();
});
on(document, 'click', (event) => {
  const option = event.target.closest?.(`#${SUGGESTIONS_ID} [role="option"]`);
  if (option && open) choose(Number(option.dataset.index));
});
// The list stands where the field stood; once the screen moves it would stand beside it.
document.addEventListener(
  'scroll',
  (event) => event.target.closest?.(`#${SUGGESTIONS_ID}`) || closeSuggestions(),
  true,
);
on(window, 'resize', closeSuggestions);
