// A conversation in an element of class `chat-log`.
import { scrollToEnd } from './dom.js';
import { append, html } from './html.js';

/** Adds a bubble with a text or markup in place of the chat's hint, scrolls to it and returns it. */
export function addBubble(chat, classes, content) {
  chat.querySelector('.chat-hint')?.remove();
  const bubble = append(chat, html`<div class="bubble ${classes}">${content}</div>`);
  scrollToEnd(chat);
  return bubble;
}
