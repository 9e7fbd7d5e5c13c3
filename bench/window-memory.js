// The web process's memory over rounds of drafting, saving, opening and revising a quotation in the real window:
// `node bench/window-memory.js [rounds]`, 200 by default. It takes some minutes, so bench.sh leaves it out.
import fs from 'node:fs';

import { LlmPeer } from '../tests/support/llm-peer.js';
import { CUSTOMER, draftOf, line } from '../tests/support/quotations.js';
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

/** Runs in the page: one round, as the owner does it, numbered `n`. */
async function round(n) {
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (check, what) => {
    for (let tries = 0; tries < 1000; tries++) {
      const value = check();
      if (value) return value;
      await pause(20);
    }
    throw new Error(`no ${what} in round ${n}`);
  };
  const find = (selector) => document.querySelector(selector);
  const shows = (element) => element?.getClientRects().length > 0;
  const type = (element, value, event = 'input') => {
    element.value = value;
    element.dispatchEvent(new Event(event, { bubbles: true }));
  };
  const unmarked = (text) => text.replace(/[\u2068\u2069]/g, '');

  find('.nav-item[data-tab="new"]').click();
  await until(() => shows(find('#dt-editor')) && find('.draft-tab'), 'editor');
  type(find('#new-customer'), 'c1', 'change');
  type(find('#new-request'), `상자 ${n}개와 스티커 200장 견적 주세요.`);
  find('#btn-draft').click();
  await until(
    () => shows(find('#draft-result')) && find('#draft-title').textContent === `견적 ${n}`,
    'draft',
  );
  type(find('#draft-items [name="qty"]'), String(100 + n));
  find('#draft-save').click();
  await until(() => !find('.draft-tab'), 'save');

  find('.nav-item[data-tab="quotations"]').click();
  const titles = () => [...document.querySelectorAll('#q-rows .history-title')];
  (await until(() => titles().find((title) => title.textContent.trim() === `견적 ${n}`), 'row')).click();
  await until(() => unmarked(find('#qd-title')?.textContent ?? '').startsWith(`견적 ${n} ·`), 'detail');
  const before = find('#qd-title').textContent;
  type(find('#qd-revision'), '상자를 150개로 늘려 주세요.');
  find('#qd-revise').click();
  await until(() => find('#qd-title')?.textContent !== before && find('#qd-diff h3'), 'new version');
  find('.nav-item[data-tab="dashboard"]').click();
  return true;
}

const llm = await LlmPeer.start();
llm.answerAlways((request) => {
  const text = JSON.stringify(request);
  const number = text.match(/상자 (\d+)개와/)?.[1];
  const revised = text.includes('150개로') && { items: [line('포장 상자', 150, 1400)] };
  return draftOf({ title: `견적 ${number}`, ...revised });
});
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
    await app.page.evaluate(round, n);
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
