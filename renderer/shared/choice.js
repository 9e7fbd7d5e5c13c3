// A question with more answers than yes and no, in a dialog of the page. Its last button, Escape and its close
// button all answer null, and do nothing else: the page's own `confirm` has no way out when its 취소 is an answer.
import { byId, onClick } from './dom.js';
import { append, html } from './html.js';
import { closeModal, openModal } from './modal.js';

const DIALOG = 'choice-modal';

/**
 * Asks `question` (text; its line breaks stay) under `title`; `choices` are `[value, caption]` pairs, the first
 * of them the one proposed. Resolves with the value of the chosen one, or null; the focus then goes back to
 * `returnTo`.
 */
export function askChoice(title, question, choices, returnTo = document.activeElement) {
  byId(DIALOG)?.remove();
  const dialog = append(
    document.body,
    html`<div id="${DIALOG}" class="modal-backdrop" hidden>
      <div class="modal stack" role="dialog" aria-modal="true" aria-labelledby="choice-title">
        <button class="modal-close" data-choice="" aria-label="닫기">×</button>
        <h2 id="choice-title">${title}</h2>
        <p class="pre-wrap">${question}</p>
        <div class="row end">
          ${choices.map(
            ([value, caption], index) =>
              html`<button data-choice="${value}" class="${index === 0 && 'primary'}">${caption}</button>`,
          )}
          <button data-choice="">취소</button>
        </div>
      </div>
    </div>`,
  );
  return new Promise((resolve) => {
    const answer = (value) => {
      closeModal(dialog);
      dialog.remove();
      resolve(value || null);
    };
    onClick(dialog, ({ target }) => {
      const button = target.closest('[data-choice]');
      if (button) answer(button.dataset.choice);
    });
    openModal(dialog, () => answer(null), returnTo);
    dialog.querySelector('.primary').focus();
  });
}
