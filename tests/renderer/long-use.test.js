// A window that the owner leaves open for weeks.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { eventually, PATIENCE_MS } from '../support/eventually.js';
import { openApp } from '../support/open-app.js';
import { answerOwnerRounds, ownerRound } from '../support/owner-round.js';
import { CUSTOMER } from '../support/quotations.js';

/** The rounds in which the page's caches and the list's first page fill, before the first measure. */
const WARM_ROUNDS = 20;
const ROUNDS = 100;
const MB = 1024 * 1024;

/** Runs in the page: the nodes that the two log views hold, each view kept to the entries that the backend keeps. */
function nodesInLogs() {
  let count = 0;
  for (const view of document.querySelectorAll('#rt-log-view, #dbg-list')) {
    for (const walker = document.createTreeWalker(view); walker.nextNode();) count++;
  }
  return count;
}

test('a hundred rounds of drafting, saving, opening and revising leave the page the size it was', async (t) => {
  const app = await openApp(t, {
    sampleData: false,
    prepare: ({ home }) => home.writeCollection('customers', [CUSTOMER]),
  });
  app.llm.answerAlways(answerOwnerRounds);
  const devtools = await app.page.context().newCDPSession(app.page);
  const measure = async () => {
    await app.page.evaluate(() =>
      ['dbg-clear', 'rt-log-clear'].forEach((id) => document.getElementById(id).click()),
    );
    await eventually(() =>
      app.page.evaluate(() => !document.querySelector('#rt-log-clear:disabled, #toast-host > *')),
    );
    // A collection can leave what it found unreachable for later: the figures count once two agree.
    const collect = async () => {
      await devtools.send('HeapProfiler.collectGarbage');
      const { usedSize } = await devtools.send('Runtime.getHeapUsage');
      const { nodes, jsEventListeners } = await devtools.send('Memory.getDOMCounters');
      const inLogs = await app.page.evaluate(nodesInLogs);
      return { heap: usedSize / MB, nodes: nodes - inLogs, listeners: jsEventListeners };
    };
    let last = await collect();
    return eventually(async () => {
      const [before, now] = [last, (last = await collect())];
      return now.nodes === before.nodes && now.listeners === before.listeners && now;
    });
  };
  const run = async (first, last) => {
    for (let n = first; n <= last; n++) await app.page.evaluate(ownerRound, { n, patienceMs: PATIENCE_MS });
  };

  await run(1, WARM_ROUNDS);
  const start = await measure();
  await run(WARM_ROUNDS + 1, WARM_ROUNDS + ROUNDS);
  const end = await measure();
  assert.ok(end.heap - start.heap < 1, `the heap grew from ${start.heap} to ${end.heap} MB`);
  assert.ok(Math.abs(end.nodes - start.nodes) < 50, `the nodes went from ${start.nodes} to ${end.nodes}`);
  assert.equal(end.listeners, start.listeners, 'listeners were added and never removed');
});
