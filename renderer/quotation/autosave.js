// Saves a record a moment after its last change, one write at a time.
import { figuresRead } from '../shared/figures.js';
import { readFigureInFocus } from './line-table.js';

const unsaved = new Set();

export class Autosave {
  #delay;
  #write;
  #timer;
  #changed = false;
  #stopped = false;
  #writes = Promise.resolve(null);

  /** `write` stores the record as it is at that moment, and rejects when it cannot. */
  constructor(delay, write) {
    this.#delay = delay;
    this.#write = write;
  }

  /** Notes a change and restarts the pause. */
  schedule() {
    if (this.#stopped) return;
    this.#changed = true;
    unsaved.add(this);
    clearTimeout(this.#timer);
    this.#timer = setTimeout(() => this.flush(), this.#delay);
  }

  /** Whether a change is still waiting for its write to begin. */
  get waiting() {
    return this.#changed;
  }

  /** Writes now. Resolves with null once every change made so far is stored, else with the error. */
  flush() {
    clearTimeout(this.#timer);
    // A figure typed just before is still being read: the write takes it, not the figure it replaces.
    this.#writes = this.#writes.then(figuresRead).then(() => this.#writeChanges());
    return this.#writes;
  }

  /** Never writes again. Resolves when a write already under way has ended. */
  async stop() {
    this.#stopped = true;
    unsaved.delete(this);
    await this.flush();
  }

  async #writeChanges() {
    if (!this.#changed || this.#stopped) return null;
    this.#changed = false;
    try {
      await this.#write();
    } catch (error) {
      this.#changed = true;
      return error;
    }
    if (!this.#changed) unsaved.delete(this);
    return null;
  }
}

/** Writes everything that is still waiting; for the moment before the window closes. */
export async function flushAutosaves() {
  // A figure typed into a field that was never left is what the owner last did: it is read and kept too.
  readFigureInFocus();
  await figuresRead();
  return Promise.all([...unsaved].map((autosave) => autosave.flush()));
}
