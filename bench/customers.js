// The customers screen with 3,000 customers in the real window: `node bench/customers.js`.
import { RealWindow } from '../tests/support/real-window.js';
import { median, report } from './figures.js';

const CUSTOMERS = 3_000;
const RUNS = 7;

/** Runs in the page: a bare fetch of the list, and an entry from the dashboard until its first card shows. */
async function visit() {
  const find = (selector) => document.querySelector(selector);
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  find('.nav-item[data-tab="dashboard"]').click();
  await frame();
  let start = performance.now();
  await window.api.customer.list();
  const fetch = performance.now() - start;
  find('#cust-list').replaceChildren();
  start = performance.now();
  find('.nav-item[data-tab="customers"]').click();
  while (!find('.cust-card')) await frame();
  find('.cust-card').getBoundingClientRect();
  return { fetch, entry: performance.now() - start };
}

let cleanUp;
try {
  const app = await RealWindow.create({ after: (step) => (cleanUp = step) });
  app.home.writeUserState({ seedOptOut: true, seenOnboarding: true, seenDashboardGuide: true });
  app.home.writeCollection(
    'customers',
    Array.from({ length: CUSTOMERS }, (_, index) => ({
      id: `customer-${index}`,
      name: `${['한빛', '누리', '대성', '새솔'][index % 4]}상사 ${index}`,
      channels: [{ kind: 'email', value: `order${index}@shop.example` }],
      notes: '정기 거래처',
      createdAt: '2026-01-05T09:00:00+00:00',
      updatedAt: '2026-01-05T09:00:00+00:00',
    })),
  );
  await app.start();
  const visits = [];
  for (let run = 0; run <= RUNS; run++) visits.push(await app.page.evaluate(visit));
  const typical = (pick) => median(visits.slice(1).map(pick));
  const floor = { name: 'bare customer_list', value: typical((one) => one.fetch) };
  console.log(`customers, ${CUSTOMERS}`);
  report({ name: 'first card shows', value: typical((one) => one.entry), target: 3 * floor.value, floor });
} finally {
  await cleanUp?.();
}
