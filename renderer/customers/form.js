// What the user can change about the customer shown: name, language and notes, or deleting it.
import { Autosave } from '../quotation/autosave.js';
import { announceChange } from '../shared/changes.js';
import { byId, on, onBusyClick, setText } from '../shared/dom.js';
import { options, render } from '../shared/html.js';
import { showErrorToast, showRetryableError, showToast } from '../shared/toast.js';
import { documentsText } from './languages.js';

const FIELDS = {
  name: { saved: '이름 변경됨', failed: '이름 변경 실패', show: (name) => setText('cust-name', name) },
  language: { saved: '언어 저장됨', failed: '언어 저장 실패', show: showLanguage },
  notes: { saved: '메모 저장됨', failed: '메모 저장 실패', show: showNotes },
};

const NOTES_AUTOSAVE_DELAY_MS = 800;

/** The customer in the controls, as it is stored. */
let shown;

/** The notes as typed, with the customer they belong to, until they are stored. */
let typedNotes = null;
const notesAutosave = new Autosave(NOTES_AUTOSAVE_DELAY_MS, storeTypedNotes);

/** What is refused stays in the control, and is sent again by the toast or when the customer is left. */
async function storeTypedNotes() {
  const { id, notes } = typedNotes;
  if (shown.id === id && shown.notes === notes) return;
  try {
    await window.api.customer.save({ id, notes });
  } catch (error) {
    showRetryableError(FIELDS.notes.failed, error, saveNotesNow);
    throw error;
  }
  if (shown.id === id) shown.notes = notes;
}

function takeTypedNotes() {
  typedNotes = { id: shown.id, notes: byId('cust-notes').value };
  notesAutosave.schedule();
}

async function saveNotesNow() {
  if (!(await flushNotes())) showToast(FIELDS.notes.saved);
}

/** Resolves with null once the typed notes are stored, else with the error. */
export const flushNotes = () => notesAutosave.flush();

export function showCustomerForm(customer, languages) {
  shown = customer;
  setText('cust-facts', [customer.bizRegNo, customer.industry].filter(Boolean).join(' · '));
  render(byId('cust-language'), options(languages.map(({ code, flag, name }) => [code, `${flag} ${name}`])));
  for (const [key, field] of Object.entries(FIELDS)) field.show(customer[key]);
}

function showLanguage(language) {
  const code = language || 'ko';
  byId('cust-language').value = code;
  setText('cust-language-status', documentsText(code));
}

function showNotes(notes) {
  byId('cust-notes').value = notes ?? '';
}

/** A refused value leaves its control, but lives on in the toast's retry. */
async function saveField(id, key, value) {
  const field = FIELDS[key];
  if (shown.id === id) field.show(value);
  try {
    await window.api.customer.save({ id, [key]: value });
  } catch (error) {
    if (shown.id === id) field.show(shown[key]);
    return showRetryableError(field.failed, error, () => saveField(id, key, value));
  }
  if (shown.id === id) shown[key] = value;
  if (key === 'name') await announceChange('customers');
  showToast(field.saved);
}

function rename() {
  const name = prompt('새 이름', shown.name ?? '');
  if (name?.trim()) return saveField(shown.id, 'name', name);
}

async function deleteCustomer(onDeleted) {
  if (!confirm(`${shown.name ?? ''} 를 삭제할까요? 관련 데이터도 함께 삭제됩니다.`)) return;
  try {
    await window.api.customer.remove(shown.id);
  } catch (error) {
    return showErrorToast('고객사 삭제 실패', error);
  }
  await Promise.all([onDeleted(), announceChange('customers')]);
  showToast('고객사 삭제됨');
}

export function bindCustomerForm({ onDeleted }) {
  onBusyClick('cust-rename', rename);
  onBusyClick('cust-delete', () => deleteCustomer(onDeleted));
  on('cust-language', 'change', ({ target }) => saveField(shown.id, 'language', target.value));
  on('cust-notes', 'input', takeTypedNotes);
  onBusyClick('cust-notes-save', () => {
    takeTypedNotes();
    return saveNotesNow();
  });
}
