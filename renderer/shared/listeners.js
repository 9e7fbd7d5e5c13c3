/** Functions kept by key. `run` starts all of one key together and resolves when they have finished. */
export function createListeners() {
  const byKey = new Map();
  const listenersOf = (key) => byKey.get(key) ?? [];
  return {
    add: (key, listener) => void byKey.set(key, [...listenersOf(key), listener]),
    run: (key, ...args) => Promise.all(listenersOf(key).map(async (listener) => listener(...args))),
  };
}
