// Where the keyboard goes on when the control that had the focus goes away: hidden with its view, disabled while
// its work runs, or drawn anew. Left alone, the focus falls to the page's body, and the next Tab starts from the
// end of the page.

/** Whether the element shows: a closed `details` keeps the boxes of its content, though it hides them. */
export const isShown = (element) => element.checkVisibility?.() ?? element.getClientRects().length > 0;

/** Whether no key can act from where the focus stands: the body, or a control gone, disabled or hidden. */
function isLost(current, stale) {
  return (
    !current ||
    current === document.body ||
    !current.isConnected ||
    current.matches(':disabled') ||
    !isShown(current) ||
    stale.some((element) => element?.contains(current))
  );
}

/** The heading of the screen that shows, which takes the focus when nothing nearer can. */
function screenHeading() {
  const heading = document.querySelector('section.tab.active h1');
  if (heading && !heading.hasAttribute('tabindex')) heading.tabIndex = -1;
  return heading;
}

/**
 * Gives the focus to `target`, or to the screen's heading when `target` cannot take it, unless the owner has put
 * the focus somewhere that still works meanwhile. A focus that stands inside one of `stale`, such as a card whose
 * buttons have done their work, counts as lost.
 */
export function refocus(target, ...stale) {
  if (!isLost(document.activeElement, stale)) return;
  target?.focus();
  if (!target || document.activeElement !== target) screenHeading()?.focus();
}

const GAP_PX = 8;

/**
 * Scrolls the main region until a control that took the focus shows whole, clear of the floating toggles over
 * its lower corner: the web view, left to itself, reveals no more than the caret of a text box, and a cell may
 * stay a few pixels under the window's edge.
 */
function showWhole(control) {
  const main = document.querySelector('main');
  const box = control.getBoundingClientRect();
  const view = main.getBoundingClientRect();
  const top = Math.max(view.top, 0) + GAP_PX;
  let bottom = Math.min(view.bottom, innerHeight) - GAP_PX;
  for (const toggle of document.querySelectorAll('.floating-toggle')) {
    const over = toggle.getBoundingClientRect();
    if (over.width > 0 && over.left < box.right && over.right > box.left)
      bottom = Math.min(bottom, over.top - GAP_PX);
  }
  // A control taller than the room shows from its top.
  if (box.top < top || box.height > bottom - top) main.scrollTop -= top - box.top;
  else if (box.bottom > bottom) main.scrollTop += box.bottom - bottom;
}

// Only the keyboard's focus: a control pressed with the pointer is where the owner sees it, and must not move
// away under the pointer.
let isPressing = false;
addEventListener('pointerdown', () => (isPressing = true), true);
addEventListener('pointerup', () => setTimeout(() => (isPressing = false)), true);
document.querySelector('main').addEventListener('focusin', ({ target }) => isPressing || showWhole(target));
