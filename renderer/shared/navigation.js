// Switching between screens (`section.tab`) and between the sub-tabs (`.subtab`) inside one. A screen
// registers what it does on entry; an entry action also runs when the screen was already showing.
import { all, delegate, markActive } from './dom.js';
import { createListeners } from './listeners.js';

const ANY_SCREEN = '*';
const entryActions = createListeners();

export const onScreenEnter = (screen, action) => entryActions.add(screen, action);

export const onSubTabEnter = (screen, sub, action) => entryActions.add(`${screen}/${sub}`, action);

/** Calls `listener(screen)` on every entry into any screen, ahead of that screen's own actions. */
export const onNavigate = (listener) => entryActions.add(ANY_SCREEN, listener);

export const activeScreen = () => document.querySelector('.nav-item.active').dataset.tab;

/** The top bar's button for a screen, also when it is hidden. */
export const navButton = (screen) => all('.nav-item').find((button) => button.dataset.tab === screen);

/** Shows a screen, and one of its sub-tabs when named. Resolves when their entry actions have finished. */
export async function switchTab(screen, sub) {
  if (!navButton(screen)) return;
  if (screen !== activeScreen()) document.querySelector('main').scrollTop = 0;
  markActive(all('.nav-item, section.tab'), (element) => element.dataset.tab === screen);
  await Promise.all([onTabEnter(screen), sub && switchSubTab(screen, sub)]);
}

function onTabEnter(screen) {
  return Promise.all([entryActions.run(ANY_SCREEN, screen), entryActions.run(screen)]);
}

export function switchSubTab(screen, sub) {
  const parts = all(`section.tab[data-tab="${screen}"] :is(.subtabs .sub-item, .subtab)`);
  const isChosen = (element) => element.dataset.sub === sub;
  if (!parts.some(isChosen)) return;
  markActive(parts, isChosen);
  return entryActions.run(`${screen}/${sub}`);
}

delegate(document, 'click', '.nav-item', (button) => switchTab(button.dataset.tab));
delegate(document, 'click', '.subtabs .sub-item', (button) =>
  switchSubTab(button.closest('section.tab').dataset.tab, button.dataset.sub),
);
