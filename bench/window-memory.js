// The web process's memory over rounds of drafting, saving, opening and revising a quotation in the real window:
// `node bench/window-memory.js [rounds]`, 200 by default. It takes some minutes, so bench.sh leaves it out.
import fs from 'node:fs';

import { PATIENCE_MS } from '../tests/support/eventually.js';
import { LlmPeer } from '../tests/support/llm-peer.js';
import { answerOwnerRounds, ownerRound } from '../tests/support/owner-round.js';
import { CUSTOMER } from '../tests/support/quotations.js';
import { RealWindow } from '../tests/support/real-window.js';
import { childrenOf, report } from './figures.js';

const ROUNDS = Number(process.argv[2] ?? 200);
/** The rounds in which the page's caches and log panels fill; growth is counted from here. */
const WARM_ROUNDS = 20;
const EVERY = 20;

const descendantsOf = (pid) => childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);
const nameOf = (pid) => fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();

/** The anonymous memory and the resident size of a process, in MB. */
function memoryOf(pid) {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const kb = (key) => Number(rollup.match(new RegExp(`^${key}: +(\\d+)`, 'm'))[1]);
  return { anonymous: kb('Anonymous') / 1024, resident: kb('Rss') / 1024 };
}

function theWebProcess(home) {
  const inHome = (pid) => fs.readlinkSync(`/proc/${pid}/cwd`) === home.path;
  const shell = fs
    .readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .find((pid) => {
      try {
        return inHome(pid) && nameOf(pid).startsWith('tallydesk');
      } catch {
        return false;
      }
    });
  return descendantsOf(shell).find((pid) => nameOf(pid).startsWith('WebKitWeb'));
}

const llm = await LlmPeer.start();
llm.answerAlways(answerOwnerRounds);
let cleanUp;
try {
  const app = await RealWindow.create({ after: (step) => (cleanUp = step) });
  app.home.writeConfig({ llm: llm.config() });
  app.home.writeUserState({ seedOptOut: true, seenOnboarding: true, seenDashboardGuide: true });
  app.home.writeCollection('customers', [CUSTOMER]);
  await app.start();
  const web = theWebProcess(app.home);

  console.log(`window memory, ${ROUNDS} rounds`);
  const start = memoryOf(web);
  let warm;
  for (let n = 1; n <= ROUNDS; n++) {
    await app.page.evaluate(ownerRound, { n, patienceMs: PATIENCE_MS });
    if (n === WARM_ROUNDS) warm = memoryOf(web);
    if (n % EVERY === 0) {
      const { anonymous, resident } = memoryOf(web);
      console.log(
        `  round ${String(n).padStart(4)}: ${anonymous.toFixed(1)} MB anonymous, ${resident.toFixed(1)} MB resident`,
      );
    }
  }
  const end = memoryOf(web);
  report({ name: 'web process at the start, anonymous', value: start.anonymous, unit: 'MB' });
  report({ name: `web process after ${ROUNDS} rounds, anonymous`, value: end.anonymous, unit: 'MB' });
  if (warm) {
    report({
      name: `growth a round after round ${WARM_ROUNDS}`,
      value: (end.anonymous - warm.anonymous) / (ROUNDS - WARM_ROUNDS),
      unit: 'MB',
    });
  }
} finally {
  await cleanUp?.();
  llm.close();
}
