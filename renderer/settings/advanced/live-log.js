// The backend's log as it grows.
import { byId, on, onBusyClick, onClick, scrollToEnd, setText } from '../../shared/dom.js';
import { clockTime, errorText } from '../../shared/format.js';
import { append, html } from '../../shared/html.js';

const RANKS = { error: 3, warn: 2 };
// As many entries as the backend's log keeps. A line goes when its entry has left there, so that a window that
// stays open for weeks shows what a fresh one would, and no more.
const RING_SIZE = 500;

const view = byId('rt-log-view');
/** The entries received since the view was last filled, shown or not; each line carries its number. */
let received = 0;

export async function initRuntimeLog() {
  await reload();
  window.api.runtimeLog.onAppend((entry) => addLines([entry]));
}

async function reload() {
  try {
    const entries = await window.api.runtimeLog.list();
    view.replaceChildren();
    received = 0;
    addLines(entries);
  } catch (error) {
    console.warn('[log] list failed:', error);
  }
  const path = await window.api.runtimeLog.filePath().catch(() => null);
  setText('rt-log-file-path', path ? `📁 파일 위치: ${path}` : '');
}

function passesFilter({ level }) {
  const filter = byId('rt-log-level').value;
  return filter === 'audit' ? level === 'audit' : (RANKS[level] ?? 1) >= (RANKS[filter] ?? 1);
}

function addLines(entries) {
  const lines = [];
  for (const entry of entries) {
    received++;
    if (passesFilter(entry)) lines.push(line(entry, received));
  }
  append(view, lines);
  dropLinesOutsideRing();
  setText('rt-log-count', `${view.childElementCount}줄`);
  followEnd();
}

function line({ ts, level, source, message }, number) {
  const origin = html`<span class="log-time">${clockTime(ts)}</span>  <span class="log-source">${source}</span>`;
  return html`<div class="log-line" data-level="${level}" data-number="${number}">${origin}  ${message}\n</div>`;
}

function dropLinesOutsideRing() {
  const oldestKept = received - RING_SIZE + 1;
  while (Number(view.firstElementChild?.dataset.number) < oldestKept) view.firstElementChild.remove();
}

function followEnd() {
  if (byId('rt-log-autoscroll').checked) scrollToEnd(view);
}

on('rt-log-level', 'change', reload);
// A folded view has no height, so it could not follow.
on('rt-log-panel', 'toggle', followEnd);
onClick('rt-log-refresh', reload);
onBusyClick('rt-log-clear', () => window.api.runtimeLog.clear().then(reload));
onBusyClick('rt-log-open-file', () =>
  window.api.runtimeLog.openDir().catch((error) => alert(`폴더 열기 실패: ${errorText(error)}`)),
);
