// Inline status lines. Their colours are the `--status-*` variables, so they read well in both themes.
import { elementOf } from './dom.js';
import { render } from './html.js';

const TONES = ['ok', 'err', 'progress', 'advice'];

/** Shows a text or markup in `target`, plain or in one of the tones "ok", "err", "progress" and "advice". */
export function setStatus(target, content, tone) {
  const element = elementOf(target);
  for (const each of TONES) element.classList.toggle(`status-${each}`, each === tone);
  render(element, content);
}

export const clearStatus = (target) => setStatus(target, '');
