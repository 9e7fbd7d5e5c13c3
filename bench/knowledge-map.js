// The knowledge map of 50,000 chunks in the real window: every view, and what the program holds while it
// shows them. `node bench/knowledge-map.js [chunks]`.
import fs from 'node:fs';

import { LlmPeer } from '../tests/support/llm-peer.js';
import { RealWindow } from '../tests/support/real-window.js';
import { childrenOf, median, report } from './figures.js';
import { writeGraph } from './graph-records.js';

const CHUNKS = Number(process.argv[2] ?? 50_000);
const VISITS = 5;
const SEARCHES = ['가공', 'Steel', '한빛 단가', '없는 말', ''];

const descendantsOf = (pid) => childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);

/** The resident memory of the processes, in MB. */
const residentOf = (pids) =>
  pids
    .map((pid) => Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]))
    .reduce((sum, kb) => sum + kb, 0) / 1024;

/**
 * Runs in the page: one step of the owner's, timed from the click until the page shows what it asked for.
 * Each step first clears what it waits for, so that nothing left from the step before counts.
 */
async function step(name, text) {
  const find = (selector) => document.querySelector(selector);
  const click = (selector) => find(selector).click();
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  async function timed(act, done) {
    const start = performance.now();
    act();
    while (!done()) await frame();
    return performance.now() - start;
  }
  /** Until the company's picture shows something new that is not the notice of its loading. */
  const redrawn = (act) => {
    const shown = find('#us-km-viz').firstElementChild;
    const now = () => find('#us-km-viz').firstElementChild;
    return timed(act, () => now() !== shown && !now()?.textContent.includes('불러오는 중'));
  };
  const steps = {
    openMap: () => {
      click('.nav-item[data-tab="settings"]');
      click('section.tab.active .sub-item[data-sub="graph"]');
      return timed(
        () => click('#gr-settings-goto-graph'),
        () => find('#gr-viz svg'),
      );
    },
    visitMap: async () => {
      click('.nav-item[data-tab="dashboard"]');
      await frame();
      const drawn = find('#gr-viz svg');
      return timed(
        () => click('.nav-item[data-tab="graph"]'),
        () => find('#gr-viz svg') && find('#gr-viz svg') !== drawn,
      );
    },
    search: () => {
      find('#gr-search-result').replaceChildren();
      find('#gr-search').value = text;
      return timed(
        () => click('#gr-search-go'),
        () => find('#gr-search-result').childElementCount > 0,
      );
    },
    openNode: () => {
      find('#gr-explain-result').replaceChildren();
      find('#gr-explain-node').value = text;
      return timed(
        () => click('#gr-explain-go'),
        () => find('#gr-explain-result .km-neighbour'),
      );
    },
    openCompanyMap: () =>
      timed(
        () => {
          click('.nav-item[data-tab="us"]');
          click('section.tab.active .sub-item[data-sub="knowledge"]');
        },
        () => /키워드 \d+개/.test(find('#us-km-status').textContent),
      ),
    // A search reloads the picture; the tree would filter the rows it already shows.
    filter: () => {
      find('#us-km-search').value = text;
      return redrawn(() => click('#us-km-search-btn'));
    },
    bareMap: async () => {
      const start = performance.now();
      await window.api.graph.map({ search: text, limit: 120 }, 'internal');
      return performance.now() - start;
    },
    kind: () => redrawn(() => find(`#us-km-kind-chips .chip:nth-child(${text})`).click()),
    wiki: () =>
      timed(
        () => click('#us-km-view [data-view="wiki"]'),
        () => document.querySelectorAll('#us-km-wiki article').length >= 5,
      ),
  };
  return steps[name]();
}

const llm = await LlmPeer.start();
llm.answerAlways(() => '이 키워드는 회사의 주요 거래와 공정을 잇습니다.');
let cleanUp;
try {
  const app = await RealWindow.create({ after: (step) => (cleanUp = step) });
  app.home.writeConfig({ llm: llm.config() });
  app.home.writeUserState({ seedOptOut: true, seenOnboarding: true, seenDashboardGuide: true });
  const graph = writeGraph(app.home, CHUNKS);
  await app.start();
  const timed = (name, text) => app.page.evaluate(step, name, text);
  const timedEach = async (name, texts) => {
    const times = [];
    for (const text of texts) times.push(await timed(name, text));
    return times;
  };

  console.log(
    `knowledge map, ${CHUNKS} chunks: ${graph.nodes} keywords, ${graph.edges} relations, ` +
      `${graph.megabytes.toFixed(0)} MB of graph files`,
  );
  // The start reads the graph in the background; the first visit waits for what is left of that. The first
  // start decodes the records, as after a restore; every later one reads the lean form that it kept.
  report({
    name: 'map screen, first visit after the first start',
    value: await timed('openMap'),
    target: 1000,
  });
  const visits = await timedEach('visitMap', Array(VISITS).fill(''));
  report({ name: 'map screen, a later visit, the slowest', value: Math.max(...visits), target: 1000 });
  const searches = await timedEach('search', SEARCHES);
  report({ name: 'keyword search, the slowest', value: Math.max(...searches), target: 150 });

  const { ok: stats } = await app.invoke('graph_stats', {});
  const [biggest] = stats.topNodes;
  const opened = await timedEach('openNode', Array(VISITS).fill(biggest.label));
  report({ name: `node of ${biggest.degree} relations, opened`, value: median(opened), target: 300 });

  report({ name: 'company map, first view', value: await timed('openCompanyMap'), target: 1000 });
  await app.page.evaluate(() => document.querySelector('#us-km-view [data-view="graph"]').click());
  const filters = await timedEach('filter', SEARCHES);
  const bare = { name: 'its bare graph_map', value: Math.max(...(await timedEach('bareMap', SEARCHES))) };
  report({ name: 'company map search, the slowest', value: Math.max(...filters), target: 150, floor: bare });
  // Each chip twice: off and on again.
  const kinds = await timedEach('kind', [1, 1, 2, 2, 3, 3]);
  report({ name: 'company map kind filter, the slowest', value: Math.max(...kinds), target: 150 });
  report({ name: 'wiki, first page of five articles', value: await timed('wiki'), target: 1000 });

  await app.close();
  await app.start();
  report({
    name: 'map screen, first visit after a later start',
    value: await timed('openMap'),
    target: 1000,
  });

  // Memory, in a third start: before the map opens, once the start has read the graph, and then with every
  // view of it shown.
  await app.close();
  await app.start();
  const { pid } = app;
  for (const scope of [null, 'internal']) await app.invoke('graph_stats', scope ? { scope } : {});
  const before = residentOf([pid, ...descendantsOf(pid)]);
  await timed('openMap');
  await timed('openCompanyMap');
  await timed('wiki');
  const [main, others] = [residentOf([pid]), residentOf(descendantsOf(pid))];
  report({ name: 'all processes before the map, the graph read', value: before, unit: 'MB' });
  report({
    name: 'all processes with the map open',
    value: main + others,
    unit: 'MB',
    target: 2 * before + 300,
  });
  report({ name: 'of which the main process', value: main, unit: 'MB' });
} finally {
  await cleanUp?.();
  llm.close();
}
