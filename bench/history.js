// The history screen with 10,000 quotations, in the real window: `node bench/history.js`.
import { RealWindow } from '../tests/support/real-window.js';
import { median, report } from './figures.js';

const QUOTATIONS = 10_000;
const CUSTOMERS = 500;
const LINES = 5;
const RUNS = 7;
const PRODUCTS = [
  '카탈로그 제작',
  '패키지 디자인',
  '샘플 출력',
  '리플릿 제작',
  '명함 인쇄',
  '현수막 출력',
  '스티커 제작',
];
const SORT_KEYS = ['title', 'customer', 'version', 'itemCount', 'total', 'status'];

const times = (count, make) => Array.from({ length: count }, (_, index) => make(index));

function line(index) {
  const qty = 1 + (index % 50);
  const unitPrice = 1500 + (index % 97) * 500;
  const prices = { qty, unitPrice, amount: qty * unitPrice, costPrice: unitPrice * 0.6 };
  const name = PRODUCTS[index % PRODUCTS.length];
  return {
    name,
    spec: 'A4 양면 풀컬러',
    unit: '부',
    costCategory: 'material',
    note: '기존 단가 적용',
    ...prices,
  };
}

const quotation = (index) => ({
  id: crypto.randomUUID(),
  customerId: `customer-${index % CUSTOMERS}`,
  version: 1 + Math.floor(index / CUSTOMERS),
  title: `${PRODUCTS[index % PRODUCTS.length]} 견적 ${index}`,
  requestText: '지난번 견적 기준으로 수량을 늘리고 납기를 조금 당겨 주세요. 옵션별 가격도 부탁드립니다.',
  terms: { deliveryDate: '영업일 7일', paymentTerms: '세금계산서, 30일', validUntil: '14일' },
  replyDraft: '요청하신 내용을 반영한 견적서를 보내드립니다. 검토 후 회신 부탁드립니다.',
  items: times(LINES, (number) => line(index + number)),
  status: ['draft', 'internal_approved', 'delivered'][index % 3],
  createdAt: new Date(Date.UTC(2025, 0, 1, 0, 15 * index)).toISOString(),
});

function writeRecords(home) {
  home.writeUserState({ seenOnboarding: true, seedOptOut: true });
  const customer = (index) => ({ id: `customer-${index}`, name: `한빛상사 ${index}` });
  home.writeCollection('customers', times(CUSTOMERS, customer));
  home.writeCollection('quotations', times(QUOTATIONS, quotation));
}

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
  await window.api.quotation.list();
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

let cleanUp;
try {
  const app = await RealWindow.create({ after: (step) => (cleanUp = step) });
  writeRecords(app.home);
  await app.start();
  await app.page.sees('.qs-entry');
  const visits = [];
  for (let run = 0; run <= RUNS; run++) visits.push(await app.page.evaluate(visit, SORT_KEYS));
  // The first visit warms up and does not count.
  const typical = (pick) => median(visits.slice(1).map(pick));
  const slowest = (series) =>
    Math.max(...visits[0][series].map((_, step) => typical((one) => one[series][step])));

  console.log('history');
  const floor = { name: 'bare fetch', value: typical((one) => one.fetch) };
  report({
    name: 'screen ready, 10,000 quotations',
    value: typical((one) => one.entry),
    target: 1000,
    floor,
  });
  report({ name: 'search keystroke, the slowest', value: slowest('searches'), target: 50 });
  report({ name: 'first sort by a column, the slowest', value: slowest('sorts'), target: 50 });
} finally {
  await cleanUp?.();
}
