// The backend's log. The shell sends no events to the page, so a subscription polls.
import { command, hasRuntime, neverFires } from './call.js';

const POLL_MS = 1500;

const list = command('runtime_log_list');

const isSameEntry = (a, b) => ['ts', 'level', 'source', 'message'].every((key) => a[key] === b?.[key]);

// Entries have no ids. The ring loses entries only at its front and gains them only at its end, so what is
// new is what follows the longest end of the earlier list with which the later one begins.
function entriesAdded(earlier, later) {
  for (let dropped = 0; dropped < earlier.length; dropped++) {
    const kept = earlier.slice(dropped);
    if (kept.every((entry, index) => isSameEntry(entry, later[index]))) return later.slice(kept.length);
  }
  return later;
}

/** Passes each entry logged from now on to `callback`, once. Returns the function that ends this. */
function onAppend(callback) {
  if (!hasRuntime) return neverFires();
  const startedAt = Date.now();
  let isActive = true;
  let seen = list().catch((error) => void console.warn('[log] subscribe failed', error));

  async function poll(earlier) {
    const later = await list().catch(() => null);
    if (!later || !isActive) return earlier;
    const added = earlier ? entriesAdded(earlier, later) : later.filter((entry) => entry.ts > startedAt);
    // Each in a task of its own, so that a callback that throws is reported and ends nothing.
    for (const entry of added) queueMicrotask(() => callback(entry));
    return later;
  }

  const timer = setInterval(() => (seen = seen.then(poll)), POLL_MS);
  return () => {
    isActive = false;
    clearInterval(timer);
  };
}

export const runtimeLog = {
  list,
  clear: command('runtime_log_clear'),
  filePath: command('runtime_log_file_path'),
  openDir: command('runtime_log_open_dir'),
  onAppend,
};
