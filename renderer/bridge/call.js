// The one way into the shell, and the notation in which the bridge's tables are written.
const invoke = window.__TALLYDESK__?.invoke;

export const hasRuntime = Boolean(invoke);

export const missingRuntime = () => new Error('앱 실행 환경(셸 런타임)을 찾을 수 없습니다.');

/**
 * Invokes a backend command, or a service of the shell when the name has a colon. Rejects with an Error. An
 * answer that comes after a failed boot has replaced the page never settles: no screen is left to show it.
 */
export async function call(name, args = {}) {
  if (!hasRuntime) throw missingRuntime();
  const running = { name };
  inFlight.add(running);
  try {
    const answer = await invoke(name, args);
    await untilPageIsThere();
    return answer;
  } catch (failure) {
    await untilPageIsThere();
    throw typeof failure === 'string' ? new Error(failure) : failure;
  } finally {
    inFlight.delete(running);
    for (const listener of settleListeners) listener();
  }
}

/** The calls on their way, each as `{name}`. */
export const inFlight = new Set();

/** Each is called whenever a call has settled. */
export const settleListeners = new Set();

const neverSettles = new Promise(() => {});

// The page says so on its body; the boot's error block is all that is left of it.
const untilPageIsThere = () =>
  globalThis.document?.body?.dataset.boot === 'failed' ? neverSettles : undefined;

/** A method that sends its parameters, in order and as they are, under the given keys. */
export function command(name, ...keys) {
  return (...values) => call(name, Object.fromEntries(keys.map((key, index) => [key, values[index]])));
}

/** A method for an area that the backend does not serve. */
export const fixed = (answer) => async () => structuredClone(answer);

/** A subscription to something that never happens. */
export const neverFires = () => () => {};
