// Finding elements and listening to them. Wherever a `target` is taken, it is an element or an element's id.

export const byId = (id) => document.getElementById(id);

export const elementOf = (target) => (typeof target === 'string' ? byId(target) : target);

export const all = (selector, root = document) => [...elementOf(root).querySelectorAll(selector)];

export function setText(target, text) {
  elementOf(target).textContent = text;
}

export function setVisible(target, visible) {
  elementOf(target).hidden = !visible;
}

export const show = (target) => setVisible(target, true);
export const hide = (target) => setVisible(target, false);

export function scrollToEnd(target) {
  const element = elementOf(target);
  element.scrollTop = element.scrollHeight;
}

/** Gives the class `active` to exactly those of `elements` that pass `isActive`. */
export function markActive(elements, isActive) {
  for (const element of elements) element.classList.toggle('active', isActive(element));
}

export function on(target, type, handler) {
  elementOf(target).addEventListener(type, handler);
}

/** Listens for clicks; a link is not followed. */
export function onClick(target, handler) {
  on(target, 'click', (event) => {
    if (event.currentTarget.matches('a')) event.preventDefault();
    handler(event);
  });
}

/** Listens for Enter, except for the one that only ends the composition of a Hangul syllable. */
export function onEnterKey(target, handler) {
  on(target, 'keydown', (event) => {
    if (isEnterKey(event)) handler(event);
  });
}

/**
 * Enter in `field` presses `button`: the key then goes through the button's own guard, so that a held Enter
 * makes one call, as a double click does.
 */
export function onEnterPress(field, button) {
  onEnterKey(field, (event) => {
    event.preventDefault();
    elementOf(button).click();
  });
}

// WebKit ends the composition before it sends the key, and marks that key with the code 229.
export const isEnterKey = (event) => event.key === 'Enter' && !event.isComposing && event.keyCode !== 229;

/** Escape, except for the one that only ends the composition of a Hangul syllable, as with Enter. */
export const isEscapeKey = (event) => event.key === 'Escape' && !event.isComposing && event.keyCode !== 229;

/** One listener for all present and future descendants that match: `handler(element, event)`. */
export function delegate(target, type, selector, handler) {
  on(target, type, (event) => {
    const element = event.target.closest(selector);
    if (element && event.currentTarget.contains(element)) handler(element, event);
  });
}

/** Like `delegate` for clicks, and also for Enter on an element that is no button (give it `tabindex="0"`). */
export function onActivate(target, selector, handler) {
  delegate(target, 'click', selector, handler);
  delegate(target, 'keydown', selector, (element, event) => {
    if (event.target === element && isEnterKey(event) && !element.matches('button, a[href]')) {
      handler(element, event);
    }
  });
}

/** The controls whose work is under way. */
const busy = new WeakSet();

export const isBusy = (target) => busy.has(elementOf(target));

/**
 * Keeps a button disabled while `work` runs; with a `caption` it also shows that and the spinner. While it is
 * busy, a second call runs nothing and resolves with undefined, also for a control that cannot be disabled.
 */
export async function whileBusy(target, work, caption) {
  const button = elementOf(target);
  if (busy.has(button)) return undefined;
  busy.add(button);
  // Disabling the button takes the focus away from it; it comes back once the button can take it again.
  const hadFocus = document.activeElement === button;
  const idleContent = [...button.childNodes];
  button.disabled = true;
  if (caption) {
    button.classList.add('is-loading');
    button.textContent = caption;
  }
  try {
    return await work();
  } finally {
    busy.delete(button);
    button.disabled = false;
    if (caption) {
      button.classList.remove('is-loading');
      button.replaceChildren(...idleContent);
    }
    const focusLost = !document.activeElement || document.activeElement === document.body;
    if (hadFocus && focusLost && button.isConnected) button.focus();
  }
}

/**
 * Listens for clicks on a button that writes, exports, sends or opens something: one click runs `work(event)`,
 * and further clicks are ignored until it has ended, so that a double click makes one call.
 */
export function onBusyClick(target, work, caption) {
  onClick(target, (event) => whileBusy(event.currentTarget, () => work(event), caption));
}

/** Like `onBusyClick` for all present and future descendants that match: `work(element, event)`. */
export function delegateBusyClick(target, selector, work) {
  delegate(target, 'click', selector, (element, event) => {
    if (element.matches('a')) event.preventDefault();
    whileBusy(element, () => work(element, event));
  });
}
