// The web view's storage, guarded: a failed read is an absent value (null) and a failed write is ignored.

function guarded(name) {
  const attempt = (operation) => {
    try {
      return operation(window[name]);
    } catch {
      return null;
    }
  };
  return {
    get: (key) => attempt((storage) => storage.getItem(key)),
    set: (key, value) => attempt((storage) => storage.setItem(key, value)),
    remove: (key) => attempt((storage) => storage.removeItem(key)),
    getJson: (key) => attempt((storage) => JSON.parse(storage.getItem(key))),
    setJson: (key, value) => attempt((storage) => storage.setItem(key, JSON.stringify(value))),
  };
}

/** View preferences, kept across restarts. */
export const preferences = guarded('localStorage');

/** Caches, kept while the window is open. */
export const sessionCache = guarded('sessionStorage');
