// Every request to an LLM provider with its answer or error, newest first.
import { bindCopyButton } from '../shared/clipboard.js';
import { all, byId, on, onBusyClick, setText, setVisible } from '../shared/dom.js';
import { clockTime } from '../shared/format.js';
import { html, sourceOf } from '../shared/html.js';

const MAX_ENTRIES = 200;
const BACKGROUND_POLL_MS = 10_000;
const WATCHED_POLL_MS = 2000;

/** Oldest first. */
let entries = [];
let timesCleared = 0;
let watchTimer;

const newestId = () => entries.at(-1)?.id ?? 0;
const isFailure = ({ kind, status }) => kind === 'error' || (kind === 'response' && status >= 400);

/** Polls while the panel is closed too, so that its toggle can turn red. */
export function startCallLog() {
  pollCallLog();
  setInterval(pollCallLog, BACKGROUND_POLL_MS);
}

/** Polls faster exactly while the user is watching. */
export function paceCallLog() {
  clearInterval(watchTimer);
  if (!byId('dbg-panel').hidden && byId('dbg-auto').checked)
    watchTimer = setInterval(pollCallLog, WATCHED_POLL_MS);
}

export async function pollCallLog() {
  const clearedBefore = timesCleared;
  const received = await window.api.llm.debugSnapshot(newestId()).catch(() => []);
  // Another poll may have brought the same entries meanwhile.
  const added = received.filter((entry) => entry.id > newestId());
  if (added.length === 0 || timesCleared !== clearedBefore) return;
  entries = [...entries, ...added].slice(-MAX_ENTRIES);
  redraw(added);
}

async function clearCallLog() {
  await window.api.llm.debugClear().catch(() => {});
  timesCleared++;
  entries = [];
  redraw([]);
}

/** The blocks that stay are left alone, so that one the user has opened stays open. */
function redraw(added) {
  byId('dbg-list').insertAdjacentHTML('afterbegin', sourceOf(added.map(entryBlock).reverse()));
  for (const block of all('.dbg-entry', 'dbg-list').slice(entries.length)) block.remove();
  setVisible('dbg-empty', entries.length === 0);
  setText('dbg-count', `${entries.length}건`);
  byId('dbg-toggle').classList.toggle('has-error', entries.some(isFailure));
}

function lookOf({ kind, status }) {
  if (kind === 'request') return { classes: 'req', outcome: '...', tone: 'progress' };
  if (kind === 'error') return { classes: 'error', outcome: 'ERR', tone: 'err' };
  if (status >= 500) return { classes: 'res err5', outcome: status, tone: 'err' };
  if (status >= 400) return { classes: 'res err4', outcome: status, tone: 'advice' };
  return { classes: 'res', outcome: status ?? '...', tone: 'ok' };
}

function entryBlock(entry) {
  const { classes, outcome, tone } = lookOf(entry);
  const body = html`<details>
    <summary>${entry.kind === 'request' ? '요청 본문' : '응답 본문'}</summary>
    <pre class="output dbg-body" tabindex="0">${entry.body}</pre>
  </details>`;
  return html`<details class="dbg-entry ${classes}">
    <summary>
      <span class="dbg-title">[${clockTime(entry.ts)}] ${entry.provider || '?'} · ${entry.label}</span>
      <span class="dbg-kind">${entry.kind.toUpperCase()}</span>
      <span class="dbg-correlation">${entry.correlation_id}</span>
      <span class="status-${tone}">${outcome}</span>
      ${Number.isFinite(entry.latency_ms) && html`<span>${entry.latency_ms}ms</span>`}
    </summary>
    ${entry.url && html`<p class="dbg-url"><strong>URL:</strong> ${entry.url}</p>`}
    ${entry.error && html`<p class="status-err"><strong>에러:</strong> ${entry.error}</p>`}
    ${entry.body && body}
  </details>`;
}

on('dbg-auto', 'change', paceCallLog);
onBusyClick('dbg-clear', clearCallLog);
bindCopyButton('dbg-copy', () => entries.map((entry) => JSON.stringify(entry, null, 2)).join('\n\n'), {
  doneMs: 1500,
  onRefused(text) {
    console.log(text);
    alert(`복사 실패 — 콘솔에 출력합니다.\n\n${text.slice(0, 500)}`);
  },
});
