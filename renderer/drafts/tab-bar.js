// The row of draft tabs and the count beside the heading.
import { byId, setText } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { STATE } from '../shared/state.js';
import { draftTabLabel, isActive, scheduleAutosave } from './tabs.js';

const MARKS = { drafting: html`<span class="spinner"></span>`, ready: '✓', blank: '•' };

const TAB_MARKUP = html`<div class="draft-tab">
  <button class="draft-tab-open"><span class="ellipsis"></span><span class="draft-tab-mark"></span></button>
  <button class="icon-btn draft-tab-close" title="닫기" aria-label="닫기">×</button>
</div>`;

const elementsOfTabs = () => [...byId('dt-tabs').children];

/** The tab to which an element of the bar belongs. */
export const tabAt = (element) => STATE.draftTabs[elementsOfTabs().indexOf(element.closest('.draft-tab'))];

export function renderDraftTabBar() {
  render(
    byId('dt-tabs'),
    STATE.draftTabs.map(() => TAB_MARKUP),
  );
  STATE.draftTabs.forEach(refreshTabHeader);
  showCount();
}

export function refreshTabHeader(tab) {
  const element = byId('dt-tabs').children[STATE.draftTabs.indexOf(tab)];
  if (!element) return;
  const state = stateOf(tab);
  const label = draftTabLabel(tab);
  element.dataset.state = state;
  element.title = label;
  element.classList.toggle('active', isActive(tab));
  setText(element.querySelector('.ellipsis'), label);
  render(element.querySelector('.draft-tab-mark'), MARKS[state]);
  showCount();
}

/** To be called after a change of any stored field that the tab's label may show. */
export function tabChanged(tab) {
  refreshTabHeader(tab);
  scheduleAutosave(tab);
}

function stateOf(tab) {
  if (tab.aiRunning) return 'drafting';
  return tab.draft ? 'ready' : 'blank';
}

function showCount() {
  const tabs = STATE.draftTabs;
  const drafting = tabs.some((tab) => tab.aiRunning) ? ', AI 생성 중 포함' : '';
  setText('dt-count', tabs.length > 0 ? `(${tabs.length}개 진행 중${drafting})` : '');
}
