// The history screen with 1,000 to 50,000 quotations, in the real window: `node bench/history.js`.
import { RealWindow } from '../tests/support/real-window.js';
import { median, report } from './figures.js';
import { SIZES, sized, writeQuotations } from './quotation-records.js';

const RUNS = 7;
const SORT_KEYS = ['title', 'customer', 'version', 'itemCount', 'total', 'status'];
/** Milliseconds for the screen to be ready, by the number of quotations. */
const READY_TARGETS = { 1_000: 150, 10_000: 150, 50_000: 600 };

/** Runs in the page: one visit to the screen. Each time lasts from the event until new rows are laid out. */
async function visit(sortKeys) {
  const find = (selector) => document.querySelector(selector);
  async function untilRedrawn(act) {
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
    const redrawn = new Promise((resolve) => {
      const observer = new MutationObserver(() => resolve(observer.disconnect()));
      observer.observe(find('#q-rows'), { childList: true, subtree: true });
    });
    const start = performance.now();
    act();
    await redrawn;
    find('#q-rows').getBoundingClientRect();
    return performance.now() - start;
  }
  const type = (value) => Object.assign(find('#q-search'), { value }).dispatchEvent(new Event('input'));

  const start = performance.now();
  await window.api.quotation.rows('active');
  const figures = { fetch: performance.now() - start, searches: [], sorts: [] };
  figures.entry = await untilRedrawn(() => find('.nav-item[data-tab="quotations"]').click());
  for (const text of ['한', '한빛', '한빛상사 4', '한빛상사 42', '']) {
    figures.searches.push(await untilRedrawn(() => type(text)));
  }
  // Every entry fetches anew, so each of these is the first sort by its key.
  for (const key of sortKeys)
    figures.sorts.push(await untilRedrawn(() => find(`th[data-sort="${key}"]`).click()));
  await untilRedrawn(() => find('th[data-sort="createdAt"]').click());
  return figures;
}

async function measure(count) {
  let cleanUp;
  try {
    const app = await RealWindow.create({ after: (step) => (cleanUp = step) });
    writeQuotations(app.home, count);
    await app.start();
    await app.page.sees('#dash-recent [data-id]');
    const visits = [];
    for (let run = 0; run <= RUNS; run++) visits.push(await app.page.evaluate(visit, SORT_KEYS));
    // The first visit warms up and does not count.
    const typical = (pick) => median(visits.slice(1).map(pick));
    const slowest = (series) =>
      Math.max(...visits[0][series].map((_, step) => typical((one) => one[series][step])));

    const floor = { name: 'bare fetch of the rows', value: typical((one) => one.fetch) };
    const at = `, ${sized(count)} quotations`;
    report({
      name: `screen ready${at}`,
      value: typical((one) => one.entry),
      target: READY_TARGETS[count],
      floor,
    });
    // The first entry writes every row; later ones take them as written while nothing changed.
    report({ name: `first entry after the start${at}`, value: visits[0].entry });
    report({ name: `search keystroke, the slowest${at}`, value: slowest('searches'), target: 50 });
    report({ name: `first sort by a column, the slowest${at}`, value: slowest('sorts'), target: 100 });
  } finally {
    await cleanUp?.();
  }
}

console.log('history');
for (const count of SIZES) await measure(count);
