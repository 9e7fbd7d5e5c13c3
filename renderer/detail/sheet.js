// One opening of a quotation: the record as edited in memory, its autosave and its own copy of the markup.
// Work that outlasts the opening therefore goes on with its own quotation and cannot draw into the next.
import { Autosave } from '../quotation/autosave.js';
import { byId } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { clearStatus, setStatus } from '../shared/status.js';
import { showErrorToast } from '../shared/toast.js';
import { languageCaption, languageOf } from './languages.js';

const AUTOSAVE_DELAY_MS = 800;
const SAVED_NOTICE_MS = 2000;

/** The parts that go from each sheet to the next, by name. */
const handedOn = new Map();

export class Sheet {
  #autosave = new Autosave(AUTOSAVE_DELAY_MS, () => this.#save());
  #editedFields = new Set(['items', 'replyDraft']);
  #noticeTimer;

  constructor(quotation, customer) {
    this.quotation = quotation;
    this.customer = customer;
    this.language = languageOf(customer?.language);
    this.panel = document.importNode(byId('qd-template').content.firstElementChild, true);
  }

  /** The element of this sheet with the id "qd-" + `name`. */
  part(name) {
    return this.panel.querySelector(`#qd-${name}`);
  }

  /**
   * Puts in place of the part `name` the one that the sheet shown before had, and keeps this sheet's for the
   * next; it is called as the sheet is built, in the task that shows it. The web view keeps memory for every
   * text field that it draws anew, so the parts that hold fields go on from one opening to the next and are
   * updated there.
   */
  takeOver(name) {
    const previous = handedOn.get(name);
    if (previous) this.part(name).replaceWith(previous);
    handedOn.set(name, this.part(name));
    return this.part(name);
  }

  /** Notes an edit of the lines or the reply, and of any further fields that are named. */
  edited(...fields) {
    for (const field of fields) this.#editedFields.add(field);
    this.#showSaveStatus('수정됨 · 저장 대기...');
    this.#autosave.schedule();
  }

  /** Stores pending edits now. Whatever reads the stored quotation waits for this, and stops on false. */
  async flush() {
    const error = await this.#autosave.flush();
    if (error) showErrorToast('저장 실패', error);
    return !error;
  }

  /** Takes the translations of a stored record; the backend drops them when an edit makes them stale. */
  takeTranslations(stored) {
    this.quotation.translations = stored?.translations;
    for (const option of this.part('language').options) {
      option.textContent = languageCaption(this.quotation, languageOf(option.value));
    }
  }

  async #save() {
    const { quotation } = this;
    quotation.items ??= [];
    quotation.replyDraft ??= '';
    const patch = Object.fromEntries([...this.#editedFields].map((field) => [field, quotation[field]]));
    this.#showSaveStatus('💾 저장 중...', 'progress');
    try {
      this.takeTranslations(await window.api.quotation.update(quotation.id, patch));
    } catch (error) {
      this.#showSaveStatus(`저장 실패: ${errorText(error)}`, 'err');
      throw error;
    }
    if (this.#autosave.waiting) return;
    this.#showSaveStatus('✓ 저장됨', 'ok');
    this.#noticeTimer = setTimeout(() => clearStatus(this.part('save-status')), SAVED_NOTICE_MS);
  }

  #showSaveStatus(text, tone) {
    clearTimeout(this.#noticeTimer);
    setStatus(this.part('save-status'), text, tone);
  }
}
