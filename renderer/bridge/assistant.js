// The assistant and the work hub.
import { call, command, fixed } from './call.js';

let stepCallback = null;

function onStep(callback) {
  stepCallback = callback;
  return () => {
    stepCallback = null;
  };
}

/**
 * The backend reports the steps with its answer, so they reach the callback all at once. An answer that
 * waits for the owner carries `runId` and `pending` cards, which `decide` answers one by one.
 */
async function report(answer) {
  const result = await answer;
  for (const step of Array.isArray(result?.steps) ? result.steps : []) {
    try {
      stepCallback?.(step);
    } catch {
      // A step that cannot be shown must not cost the user the answer.
    }
  }
  return result;
}

const run = (userText) => report(call('jarvis_run', { userText }));
const decide = (runId, actionId, approve) =>
  report(call('jarvis_decide', { runId, actionId, approve: Boolean(approve) }));

export const jarvis = {
  getFolders: command('jarvis_folders_get'),
  addFolder: fixed([]),
  removeFolder: fixed([]),
  run,
  decide,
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
