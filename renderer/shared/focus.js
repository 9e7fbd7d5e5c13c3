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
