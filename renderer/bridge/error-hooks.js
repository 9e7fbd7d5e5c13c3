// The page's only global error hooks: whatever no screen handled goes into the local error reports.
import { errors } from './application.js';

// A report that fails must not become the next unhandled rejection.
const report = (payload) => errors.capture(payload).catch(() => {});

export function installErrorHooks() {
  window.addEventListener('error', ({ error, message, filename, lineno, colno }) =>
    report({
      name: error?.name || 'RendererError',
      message: message || String(error ?? ''),
      stack: error?.stack || '',
      context: { file: filename, line: lineno, col: colno },
    }),
  );
  window.addEventListener('unhandledrejection', ({ reason }) =>
    report({
      name: reason?.name || 'UnhandledRejection',
      message: reason?.message || String(reason ?? ''),
      stack: reason?.stack || '',
      context: { type: 'unhandledrejection' },
    }),
  );
}
