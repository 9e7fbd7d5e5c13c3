import { setTimeout as pause } from 'node:timers/promises';

/** Only ends a test that has already failed, so it is generous enough for a loaded machine. */
export const PATIENCE_MS = 60_000;

/** Repeats `check` until it neither throws nor answers false, and returns its answer. */
export async function eventually(check) {
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    try {
      const answer = await check();
      if (answer === false) throw new Error(`never became true: ${check}`);
      return answer;
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
    await pause(25);
  }
}
