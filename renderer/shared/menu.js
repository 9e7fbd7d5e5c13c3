// A `details` whose summary opens a short list of buttons, used as a menu: the arrows move between the buttons,
// Escape and Tab out of it close it, and the focus goes back to the summary when it closes with the focus inside.
import { all, isEscapeKey, on } from './dom.js';

export function bindMenu(details) {
  const summary = details.querySelector('summary');
  const items = () => all('button:not(:disabled)', details);
  const close = () => {
    const hadFocus = details.contains(document.activeElement);
    details.open = false;
    if (hadFocus) summary.focus();
  };

  on(details, 'keydown', (event) => {
    if (isEscapeKey(event) && details.open) {
      event.preventDefault();
      return close();
    }
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (!step) return;
    event.preventDefault();
    details.open = true;
    const buttons = items();
    const at = buttons.indexOf(document.activeElement);
    const next = at < 0 ? (step > 0 ? 0 : buttons.length - 1) : (at + step + buttons.length) % buttons.length;
    buttons[next]?.focus();
  });
  // Tab out of it is a way out too, or the open list would stand over the field that the owner went on to.
  on(details, 'focusout', ({ relatedTarget }) => {
    if (relatedTarget && !details.contains(relatedTarget)) details.open = false;
  });
  // A chosen entry has done its work; the menu closes behind it.
  on(details, 'click', (event) => {
    if (event.target.closest('button')) close();
  });
  return close;
}
