// What the shell adds to its page, in the top frame only and before any of the page's own scripts. Every frame
// can post to the message handler, so a call counts only with the key, which never leaves this closure.
(() => {
  const key = '@INVOCATION_KEY@';
  const port = window.webkit.messageHandlers.invoke;
  const closeHandlers = [];

  // Half an emoji, left by cutting a text, has no UTF-8 form and would make the whole call unreadable.
  const wellFormed = (_name, value) => (typeof value === 'string' ? value.toWellFormed() : value);

  async function invoke(command, args = {}) {
    const message = { key, command: String(command), args: JSON.stringify(args, wellFormed) };
    const answer = JSON.parse(await port.postMessage(message));
    if ('error' in answer) throw answer.error;
    return answer.ok;
  }

  const host = {
    invoke,
    onClose: (handler) => void closeHandlers.push(handler),
    closing: () => Promise.allSettled(closeHandlers.map(async (handler) => handler())),
  };
  Object.defineProperty(window, '__TALLYDESK__', { value: Object.freeze(host) });

  window.alert = (message = '') => void invoke('dialog:message', { message: String(message) });

  // A link that would open a new window opens in the user's browser or mail program.
  window.addEventListener('click', (event) => {
    const link = event.target.closest?.('a[href]');
    if (!link || event.defaultPrevented || event.button !== 0) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(link.protocol)) return;
    event.preventDefault();
    invoke('opener:open_url', { url: link.href }).catch(window.alert);
  });
})();
