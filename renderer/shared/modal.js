// Showing a `.modal-backdrop` so that the keyboard follows: the focus moves in, stays in, and returns, and
// Escape is a way out of every dialog.
import { all, elementOf, isEscapeKey } from './dom.js';
import { refocus } from './focus.js';

const openers = new WeakMap();
const closers = new WeakMap();

/**
 * Shows the dialog; Escape calls `close`, which is what its own close button does. The focus returns to
 * `opener` when it closes.
 */
export function openModal(target, close = () => closeModal(target), opener = document.activeElement) {
  const backdrop = elementOf(target);
  if (!backdrop.hidden) return;
  openers.set(backdrop, opener);
  closers.set(backdrop, close);
  backdrop.hidden = false;
  backdrop.tabIndex = -1;
  backdrop.addEventListener('keydown', keepFocusInside);
  backdrop.addEventListener('keydown', closeOnEscape);
  backdrop.focus();
}

export function closeModal(target) {
  const backdrop = elementOf(target);
  if (backdrop.hidden) return;
  backdrop.hidden = true;
  // A dialog that opened by itself, as at the start, has only the body to go back to.
  refocus(openers.get(backdrop));
}

// A control that uses the key itself, such as an open list of suggestions, says so.
function closeOnEscape(event) {
  if (!isEscapeKey(event) || event.defaultPrevented) return;
  event.preventDefault();
  closers.get(event.currentTarget)?.();
}

function keepFocusInside(event) {
  if (event.key !== 'Tab') return;
  const backdrop = event.currentTarget;
  const stops = all('a[href], button, input, select, textarea, summary', backdrop).filter(isReachable);
  if (event.shiftKey) stops.reverse();
  if (event.target !== stops.at(-1) && event.target !== backdrop) return;
  event.preventDefault();
  stops[0]?.focus();
}

function isReachable(control) {
  const isFolded = control.closest('details:not([open])') && !control.matches('summary');
  return !control.disabled && !isFolded && control.getClientRects().length > 0;
}
