// Transient notices in the lower right corner.
import { byId, delegate, delegateBusyClick } from './dom.js';
import { errorText } from './format.js';
import { append, html } from './html.js';

const DEFAULT_TTL_MS = 6000;
const FADE_MS = 160;

/**
 * Takes `{title, body, variant, actions: [{label, onClick}], ttl}`, or a text and further such options.
 * The variant is "ok", "err" or "warn"; a `ttl` of 0 keeps the toast until it is closed. Returns `{close}`.
 */
export function showToast(content, extra) {
  const options = typeof content === 'string' ? { body: content, ttl: 3000, ...extra } : content;
  const host = byId('toast-host');
  if (!host) return console.log('[toast]', options);

  const toast = append(host, toastMarkup(options));
  const close = () => {
    toast.style.opacity = 0;
    setTimeout(() => toast.remove(), FADE_MS);
  };
  delegate(toast, 'click', '.toast-close', close);
  delegateBusyClick(toast, '[data-action]', async (link) => {
    try {
      await options.actions[link.dataset.action].onClick();
    } catch {
      // The toast stays, so the user can try again.
    }
  });
  if (options.ttl !== 0) setTimeout(close, options.ttl || DEFAULT_TTL_MS);
  return { close };
}

function toastMarkup({ title, body, variant, actions }) {
  const links = actions?.map(({ label }, index) => html`<a href="#" data-action="${index}">${label}</a>`);
  const heading = html`<div class="toast-title">
    <span>${title}</span><button class="toast-close" title="닫기" aria-label="닫기">×</button>
  </div>`;
  return html`<div class="toast ${variant || 'ok'}">
    ${title ? heading : ''}
    ${body ? html`<div class="toast-body">${body}</div>` : ''}
    ${links?.length > 0 && html`<div class="toast-actions">${links}</div>`}
  </div>`;
}

/** An "err" toast with the error's message as its body. */
export const showErrorToast = (title, error, ttl) =>
  showToast({ title, body: errorText(error), variant: 'err', ttl });

export function showRetryableError(title, error, retry) {
  const actions = retry ? [{ label: '🔄 다시 시도', onClick: retry }] : [];
  return showToast({ title, body: errorText(error), variant: 'err', ttl: 8000, actions });
}
