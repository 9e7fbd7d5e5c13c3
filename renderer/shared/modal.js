// Showing a `.modal-backdrop` so that the keyboard follows: the focus moves in, stays in, and returns.
import { all, elementOf } from './dom.js';

const openers = new WeakMap();

export function openModal(target) {
  const backdrop = elementOf(target);
  if (!backdrop.hidden) return;
  openers.set(backdrop, document.activeElement);
  backdrop.hidden = false;
  backdrop.tabIndex = -1;
  backdrop.addEventListener('keydown', keepFocusInside);
  backdrop.focus();
}

export function closeModal(target) {
  const backdrop = elementOf(target);
  if (backdrop.hidden) return;
  backdrop.hidden = true;
  openers.get(backdrop)?.focus();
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
