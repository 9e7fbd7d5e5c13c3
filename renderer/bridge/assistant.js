// The assistant and the work hub.
import { call, command, fixed } from './call.js';

let stepCallback = null;

function onStep(callback) {
  stepCallback = callback;
  return () => {
    stepCallback = null;
  };
}

/** The backend reports the steps with its answer, so they reach the callback all at once. */
async function run(userText) {
  const result = await call('jarvis_run', { userText });
  for (const step of Array.isArray(result?.steps) ? result.steps : []) {
    try {
      stepCallback?.(step);
    } catch {
      // A step that cannot be shown must not cost the user the answer.
    }
  }
  return result;
}

export const jarvis = {
  getFolders: command('jarvis_folders_get'),
  addFolder: fixed([]),
  removeFolder: fixed([]),
  run,
  onStep,
};

export const mcp = {
  status: command('mcp_status'),
  run: (opts) =>
    call('mcp_run_instruction', {
      userText: opts?.userText || '',
      preferredAgent: opts?.preferredAgent || null,
      expandGraph: opts?.expandGraph !== false,
      adjustOutputs: opts?.adjustOutputs !== false,
    }),
};
