// The open draft tabs and their records. Whatever runs for a while holds the tab itself, because a tab's id
// changes with its first save and the active tab changes whenever the user likes.
import { Autosave } from '../quotation/autosave.js';
import { customerName } from '../quotation/customers.js';
import { setText } from '../shared/dom.js';
import { getActiveDraft, STATE } from '../shared/state.js';

export const UNTITLED = '새 드래프트';
export const NO_TAB_MESSAGE = '먼저 드래프트 탭을 만들어주세요.';

const AUTOSAVE_DELAY_MS = 600;
const TEMPORARY_PREFIX = 'dt-';
const TIME = new Intl.DateTimeFormat('ko-KR', { timeStyle: 'medium' });

export const isActive = (tab) => tab === getActiveDraft();
export const isOpen = (tab) => STATE.draftTabs.includes(tab);

/** A tab for a stored record; without one, an empty tab under a temporary id. */
export function makeTab(
  record = { id: temporaryId(), title: UNTITLED, updatedAt: new Date().toISOString() },
) {
  const blank = { title: '', customerId: null, customerName: null, requestText: '', draft: null };
  const tab = { ...blank, ...record, aiRunning: false, aiStatus: '', saving: false };
  STATE.draftAutosaveTimers.set(tab, new Autosave(AUTOSAVE_DELAY_MS, () => saveDraftTab(tab)));
  return tab;
}

function temporaryId() {
  const digits = Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36));
  return TEMPORARY_PREFIX + digits.join('');
}

export const scheduleAutosave = (tab) => STATE.draftAutosaveTimers.get(tab)?.schedule();

export function saveTabNow(tab) {
  scheduleAutosave(tab);
  return STATE.draftAutosaveTimers.get(tab).flush();
}

async function saveDraftTab(tab) {
  showAutosaveStatus(tab, '💾 저장 중…');
  try {
    const { id, updatedAt } = await window.api.draftTabs.save(storedForm(tab));
    if (isActive(tab)) STATE.activeDraftTabId = id;
    Object.assign(tab, { id, updatedAt });
    showSavedTime(tab);
  } catch (error) {
    showAutosaveStatus(tab, '⚠ 저장 실패');
    console.warn('[draft] 탭 저장 실패:', error);
    throw error;
  }
}

function storedForm({ id, title, customerId, customerName, requestText, draft }) {
  const isTemporary = String(id).startsWith(TEMPORARY_PREFIX);
  return { id: isTemporary ? null : id, title: title || '', customerId, customerName, requestText, draft };
}

export function showSavedTime(tab) {
  const time = Date.parse(tab.updatedAt);
  showAutosaveStatus(tab, Number.isNaN(time) ? '' : `✓ 저장됨 · ${TIME.format(time)}`);
}

function showAutosaveStatus(tab, text) {
  if (isActive(tab)) setText('dt-autosave', text);
}

/** Takes the tab off the page at once; resolves when its record is gone too. Nothing saves it again. */
export async function dropTab(tab) {
  if (!isOpen(tab)) return;
  const wasActive = isActive(tab);
  STATE.draftTabs = STATE.draftTabs.filter((other) => other !== tab);
  if (wasActive) STATE.activeDraftTabId = STATE.draftTabs[0]?.id ?? null;

  const autosave = STATE.draftAutosaveTimers.get(tab);
  STATE.draftAutosaveTimers.delete(tab);
  // A save that is under way may be the one that gives the tab its id.
  await autosave.stop();
  await window.api.draftTabs.remove(tab.id).catch((error) => console.warn('[draft] 탭 삭제 실패:', error));
}

export function draftTabLabel(tab) {
  const name = tab.customerName || customerName(tab.customerId);
  const title = String(tab.draft?.title ?? '');
  if (name) {
    const subject = title
      .replace(name, '')
      .replace(/견적서\s*$/, '')
      .trim();
    return subject ? `${name} · ${subject}` : name;
  }
  const opening = [...(tab.requestText ?? '')].slice(0, 24).join('').trim();
  return title || (opening ? `${opening}…` : UNTITLED);
}
