// The top bar keeps every screen's button in view at any width: when the buttons that show do not fit on the line
// between the brand and the right-hand group, the navigation takes a line of its own below them. A button that a
// screen shows later (the knowledge map, the work hub) or a longer connection label counts as soon as it shows.
const bar = document.querySelector('.topbar');
const nav = bar.querySelector('.topnav');

/** The width that the shown buttons need on one line, their gaps included. */
function widthOfButtons() {
  const shown = [...nav.children].filter((button) => !button.hidden);
  const gap = parseFloat(getComputedStyle(nav).columnGap) || 0;
  const buttons = shown.reduce((sum, button) => sum + button.getBoundingClientRect().width, 0);
  return buttons + gap * Math.max(shown.length - 1, 0);
}

/** The room that the bar leaves the navigation on the line of the brand and the right-hand group. */
function roomBesideTheRest() {
  const style = getComputedStyle(bar);
  const inner = bar.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const gap = parseFloat(style.columnGap) || 0;
  const navStyle = getComputedStyle(nav);
  // The navigation's negative margins give back the padding that keeps its focus rings in view.
  const navPadding = parseFloat(navStyle.paddingLeft) + parseFloat(navStyle.paddingRight);
  const navMargins = parseFloat(navStyle.marginLeft) + parseFloat(navStyle.marginRight);
  const others = ['.brand', '.topbar-right'].map((selector) => bar.querySelector(selector).offsetWidth);
  return inner - others[0] - others[1] - 2 * gap - navPadding - navMargins;
}

function fitNavigation() {
  // The buttons keep their width on either line, so measuring them does not depend on the choice made.
  bar.classList.toggle('nav-below', widthOfButtons() > roomBesideTheRest());
}

const watcher = new ResizeObserver(fitNavigation);
for (const element of [bar, bar.querySelector('.topbar-right'), ...nav.children]) watcher.observe(element);
