// Figures that the owner types. The backend reads every price and quantity text, the model's and the owner's
// alike, so "1,5" or "l,200" is refused on the page as it is in a draft, never guessed into 15 or 200.
import { errorText } from './format.js';

/**
 * The figure of a typed text, `kind` 'price' or 'quantity': `{ value, doubt }`, where a blank text reads as
 * null without doubt and a text that does not read gives null and the reason, in the owner's words.
 */
export const readTypedFigure = (text, kind) =>
  window.api.quotation.readFigure(text, kind).catch((error) => ({ value: null, doubt: errorText(error) }));

/**
 * Says why `control` holds what cannot be stored. Only a field that still has the focus says it at once: a
 * field that was left is read after the focus has moved on, and taking the focus back would send the next
 * keys into it. The mark stays, and a save says it.
 */
export function reportProblem(control) {
  if (control === document.activeElement) control.reportValidity();
}

/** Marks `control` invalid with the doubt of its figure, or clears the mark; true when its text read. */
export function markFigure(control, { doubt }) {
  control.setCustomValidity(doubt || '');
  if (doubt) reportProblem(control);
  return !doubt;
}

/** The edits that wait for a reading: what stores the figures waits for them. */
const pending = new Set();

/** Runs an edit that reads a figure, so that a save started meanwhile takes what the field shows. */
export async function whileReading(edit) {
  pending.add(edit);
  try {
    return await edit;
  } finally {
    pending.delete(edit);
  }
}

/** Waits until every figure typed so far has been read and stored. */
export const figuresRead = () => Promise.allSettled([...pending]);
