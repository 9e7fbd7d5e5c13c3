// From the start of the process to a filled dashboard, against an empty WebKitGTK window, with 1,000 to 50,000
// of the user's quotations: `node bench/startup.js`.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as pause } from 'node:timers/promises';

import { Display } from '../tests/support/display.js';
import { Home } from '../tests/support/home.js';
import { BUILD_DIR } from '../tests/support/paths.js';
import { childrenOf, median, report } from './figures.js';
import { SIZES, sized, writeQuotations } from './quotation-records.js';

const RUNS = 9;
const SETTLING_MS = 1000;
/** How many times the empty window's start the filled dashboard may take, by the number of quotations. */
const START_RATIOS = { 1_000: 1.5, 10_000: 1.5, 50_000: 3 };

/** The memory of a process and all below it, in MB, with each shared page counted once. */
function memoryOf(pid) {
  const own = (fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss: +(\d+)/m)[1] * 1024) / 1e6;
  return childrenOf(pid).reduce((sum, child) => sum + memoryOf(child), own);
}

async function measure(program, home, display) {
  const start = performance.now();
  const window = spawn(path.join(BUILD_DIR, program), {
    cwd: home.path,
    env: display.env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  await once(window.stdout, 'data', { signal: AbortSignal.timeout(60_000) });
  const time = performance.now() - start;

  await pause(SETTLING_MS);
  const memory = memoryOf(window.pid);
  window.kill();
  await once(window, 'close');
  return { time, memory };
}

async function measureAt(count, display, home) {
  const file = writeQuotations(home, count);
  const runs = [];
  for (let run = 0; run <= RUNS; run++) {
    const empty = await measure('tallydesk-bench-empty-window', home, display);
    runs.push({ empty, program: await measure('tallydesk-bench-window', home, display) });
  }
  // The first run fills the caches.
  const typical = (side, figure) => median(runs.slice(1).map((run) => run[side][figure]));
  const floor = (figure) => ({ name: 'empty window', value: typical('empty', figure) });

  const at = `, ${sized(count)} quotations`;
  report({
    name: `start to a filled dashboard${at}`,
    value: typical('program', 'time'),
    target: floor('time').value * START_RATIOS[count],
    floor: floor('time'),
  });
  report({
    name: `memory of all processes${at}`,
    value: typical('program', 'memory'),
    unit: 'MB',
    // What the backend holds grows with the records; see the store's figures for its peak.
    target: floor('memory').value + 60 + 10 * file,
    floor: floor('memory'),
  });
}

const home = new Home();
const display = await Display.start(home.env);
try {
  console.log('startup');
  for (const count of SIZES) await measureAt(count, display, home);
} finally {
  display.stop();
  home.remove();
}
