import { elementOf, onClick } from './dom.js';

/**
 * Makes a button copy `getText()` and read `doneCaption` for a moment.
 * `onRefused(text)` replaces the alert that follows a refusal by the clipboard.
 */
export function bindCopyButton(
  target,
  getText,
  { doneCaption = '✓', doneMs = 900, onRefused = () => alert('복사 실패') } = {},
) {
  const button = elementOf(target);
  const caption = button.textContent;
  onClick(button, async () => {
    const text = getText();
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      return onRefused(text);
    }
    button.textContent = doneCaption;
    setTimeout(() => (button.textContent = caption), doneMs);
  });
}
