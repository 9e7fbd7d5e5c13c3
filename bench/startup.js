// From the start of the process to a filled dashboard, against an empty WebKitGTK window: `node bench/startup.js`.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as pause } from 'node:timers/promises';

import { Display } from '../tests/support/display.js';
import { Home } from '../tests/support/home.js';
import { BUILD_DIR } from '../tests/support/paths.js';
import { median, report } from './figures.js';

const RUNS = 9;
const SETTLING_MS = 1000;

/** The memory of a process and all below it, in MB, with each shared page counted once. */
function memoryOf(pid) {
  const read = (file) => fs.readFileSync(`/proc/${pid}/${file}`, 'utf8');
  const children = fs
    .readdirSync(`/proc/${pid}/task`)
    .flatMap((task) => read(`task/${task}/children`).match(/\d+/g) ?? []);
  const own = (read('smaps_rollup').match(/^Pss: +(\d+)/m)[1] * 1024) / 1e6;
  return children.reduce((sum, child) => sum + memoryOf(child), own);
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

const home = new Home();
home.writeUserState({ seenOnboarding: true });
const display = await Display.start(home.env);
try {
  const runs = [];
  for (let run = 0; run <= RUNS; run++) {
    const empty = await measure('tallydesk-bench-empty-window', home, display);
    runs.push({ empty, program: await measure('tallydesk-bench-window', home, display) });
  }
  // The first run fills the caches and installs the sample data.
  const typical = (side, figure) => median(runs.slice(1).map((run) => run[side][figure]));
  const floor = (figure) => ({ name: 'empty window', value: typical('empty', figure) });

  console.log('startup');
  report({
    name: 'start to a filled dashboard',
    value: typical('program', 'time'),
    target: floor('time').value * 1.5,
    floor: floor('time'),
  });
  report({
    name: 'memory of all processes',
    value: typical('program', 'memory'),
    unit: 'MB',
    target: floor('memory').value + 60,
    floor: floor('memory'),
  });
} finally {
  display.stop();
  home.remove();
}
