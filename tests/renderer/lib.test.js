import assert from 'node:assert/strict';
import fs from 'node:fs';
import test from 'node:test';

import { escapeHtml } from '../../renderer/lib/escape.js';
import { validateImageFile } from '../../renderer/lib/image-file.js';
import { renderMarkdown } from '../../renderer/lib/markdown.js';
import {
  autoFillFromCatalog,
  computeTotals,
  figureProblem,
  lineAmount,
  lineCost,
  lineProduct,
  priceText,
  profitText,
  quoteSortVal,
  unitCost,
  wholeWon,
} from '../../renderer/lib/quotation.js';
import { compareKorean, inNameOrder } from '../../renderer/shared/format.js';
import { SOURCE_DIR } from '../support/paths.js';

test('escapeHtml escapes each special character once', () => {
  assert.equal(escapeHtml(`<a b="c">&'`), '&lt;a b=&quot;c&quot;&gt;&amp;&#39;');
  assert.deepEqual([null, undefined, 0].map(escapeHtml), ['', '', '0']);
});

test('computeTotals counts lines as the documents do', () => {
  const cases = [
    [{ amount: 100000, qty: 2, unitPrice: 50000 }, 100000, 100000],
    [{ unitPrice: 700, costPrice: 400 }, 700, 400],
    [{ amount: '5', qty: 3, unitPrice: 1000, costPrice: 0 }, 3000, 0],
    [{ amount: -500, qty: 1, costPrice: 300 }, -500, 0],
    [{ amount: 9, qty: 7, costCategory: 'labor', workHours: 3, hourlyRate: 20000 }, 9, 60000],
    [{ amount: 9, qty: 7, costCategory: 'labor', workHours: 3, hourlyRate: 20000, costPrice: 2 }, 9, 14],
    [{ amount: 9, qty: 7, costCategory: 'labor', workHours: 3, costPrice: 2 }, 9, 14],
    [{ qty: 1e200, unitPrice: 1e200 }, 0, 0],
    [null, 0, 0],
  ];
  for (const [line, supply, prime] of cases) {
    const totals = computeTotals([line]);
    assert.deepEqual([totals.supply, totals.prime], [supply, prime], JSON.stringify(line));
  }
  assert.deepEqual(computeTotals(), { supply: 0, vat: 0, total: 0, prime: 0, margin: 0, profitRate: 0 });
  assert.deepEqual(computeTotals([{ amount: 10000, costPrice: 7500 }], 0.05), {
    supply: 10000,
    vat: 500,
    total: 10500,
    prime: 7500,
    margin: 2500,
    profitRate: 25,
  });
});

// The backend counts the same table (tests/quotation/totals_test.cpp) and prints it in every format
// (tests/exports/figures_test.cpp), so the page shows the figures that the customer reads.
test('the page counts the table of figures as the documents print them', () => {
  const cases = JSON.parse(fs.readFileSync(`${SOURCE_DIR}/tests/quotation/fixtures/figures.json`, 'utf8'));
  for (const { case: name, items, vatRate, refused, lines, supply, vat, total, prime } of cases) {
    assert.equal(figureProblem(items, vatRate), refused ?? '', name);
    if (refused) continue;
    assert.deepEqual(items.map(lineAmount), lines, name);
    const totals = computeTotals(items, vatRate);
    assert.deepEqual([totals.supply, totals.vat, totals.total], [supply, vat, total], name);
    assert.ok(Math.abs(totals.prime - prime) < 1e-6, `${name}: prime ${totals.prime}`);
    // What the rows show as 원가 costs as much as the summary counts.
    const shown = items.map((item) => (unitCost(item) ?? item.unitPrice) * (item.qty ?? 1));
    assert.deepEqual(
      items.map(lineCost),
      shown.map((cost, index) => (lines[index] < 0 ? 0 : cost)),
      name,
    );
  }
});

// The backend works out the same table (tests/quotation/totals_test.cpp).
test('money is worked out on the written decimals, halves away from zero at every size', () => {
  const money = JSON.parse(fs.readFileSync(`${SOURCE_DIR}/tests/quotation/fixtures/money.json`, 'utf8'));
  for (const [amount, whole] of money.rounded) assert.equal(wholeWon(amount), whole, String(amount));
  for (const [qty, unitPrice, product, whole] of money.products) {
    assert.equal(lineProduct(qty, unitPrice), product, `${qty} × ${unitPrice}`);
    assert.equal(lineAmount({ qty, unitPrice }), whole, `${qty} × ${unitPrice}`);
    assert.equal(
      lineAmount({ qty, unitPrice, amount: qty * unitPrice }),
      whole,
      `${qty} × ${unitPrice} stored`,
    );
  }
  for (const [price, text] of money.prices) assert.equal(priceText(price), text);
  assert.ok(Object.is(wholeWon(-0.2), 0));
});

test('profitText rounds halves away from zero and stays silent without two prices', () => {
  assert.equal(profitText(10000, 7000), '마진 43% · 수익 30%');
  assert.equal(profitText(10000, 0), '마진 0% · 수익 100%');
  assert.equal(profitText(800, 900), '마진 -11% · 수익 -13%');
  for (const prices of [
    [0, 5],
    [5, null],
    ['x', 5],
  ])
    assert.equal(profitText(...prices), '');
});

test('renderMarkdown', () => {
  const link = (href, text) => `<a href="${href}" target="_blank" rel="noopener noreferrer">${text}</a>`;
  const cases = [
    ['글\n\n## 제목\n\n#### 작은 제목', '글<h3>제목</h3><h4>작은 제목</h4>'],
    ['**굵게** *기울임* `a<b`\n\n끝', '<strong>굵게</strong> <em>기울임</em> <code>a&lt;b</code><br><br>끝'],
    ['- 하나\n- 둘\n\n1. 셋\n2. 넷', '<ul><li>하나</li><li>둘</li></ul>\n<ol><li>셋</li><li>넷</li></ol>'],
    ['```js\n**a** $& [b](http://c)\n- d\n```', '<pre><code>**a** $&amp; [b](http://c)\n- d</code></pre>'],
    [' FENCE0  <fence 0> ```\nx```', ' FENCE0  &lt;fence 0&gt; <pre><code>x</code></pre>'],
    ['[a](https://b/?c&d) [e](mailto:f@g)', `${link('https://b/?c&amp;d', 'a')} ${link('mailto:f@g', 'e')}`],
    ['[a](http://b"onclick="c)', link('http://b&quot;onclick=&quot;c', 'a')],
    ['[a](JAVASCRIPT:b) [c](data:d) [e](file:///f) [g](\x01javascript:h)', 'a c e g'],
    [null, ''],
  ];
  for (const [text, expected] of cases) assert.equal(renderMarkdown(text), expected);
});

test('quoteSortVal', () => {
  const quotation = {
    title: 'Box',
    customerId: 'c',
    version: '2',
    status: 'delivered',
    createdAt: 'then',
    itemCount: 3,
    totals: { supply: 7, vat: 1, total: 8 },
  };
  const keys = ['title', 'customer', 'version', 'itemCount', 'total', 'status', 'createdAt', 'other'];
  const valuesOf = (record) => keys.map((key) => quoteSortVal(record, key, { c: 'NURI' }));
  assert.deepEqual(valuesOf(quotation), ['box', 'nuri', 2, 3, 7, 2, 'then', '']);
  assert.deepEqual(valuesOf({}), ['', '', 0, 0, 0, 99, '', '']);
});

test('validateImageFile', () => {
  const limit = 5 * 1024 * 1024;
  const cases = [
    [null, 'empty'],
    [{}, 'no_size'],
    [{ size: 0 }, 'zero_byte'],
    [{ size: limit + 1, type: 'image/svg+xml' }, 'too_large'],
    [{ size: 1, type: 'application/pdf' }, 'unsupported_type'],
    [{ size: limit, type: 'image/png' }, undefined],
    [{ size: 1, type: '' }, undefined],
  ];
  for (const [file, reason] of cases) assert.equal(validateImageFile(file).reason, reason);
  assert.deepEqual(validateImageFile({ size: 1, type: 'image/svg+xml' }), { ok: true, isVector: true });
});

test('autoFillFromCatalog fills only what is empty', () => {
  const catalog = [{ id: 'i', name: '상자 ', spec: 'A4', defaultUnitPrice: 900, defaultCostPrice: null }];
  const line = { name: ' 상자', spec: '', unitPrice: 0 };
  assert.equal(autoFillFromCatalog(line, catalog), true);
  assert.deepEqual(line, { name: ' 상자', spec: 'A4', unitPrice: 0, itemId: 'i' });
  assert.equal(autoFillFromCatalog(line, catalog), false);
  assert.equal(autoFillFromCatalog({ name: '' }, [{ id: 'nameless' }]), false);
  const guessed = { name: '상자', unit: '건', spec: '' };
  assert.equal(autoFillFromCatalog(guessed, [{ id: 'i', name: '상자', defaultUnit: '개' }], ['unit']), true);
  assert.equal(guessed.unit, '개');
});

test('inNameOrder gives the order of a fresh sort, also when a name changed since the last list', () => {
  const fresh = (records) =>
    records.slice().sort((a, b) => compareKorean(String(a.name ?? ''), String(b.name ?? '')));
  const list = [
    { name: '한빛' },
    { name: 'Beta' },
    { name: '가람' },
    {},
    { name: '가람', n: 2 },
    { name: 7 },
  ];
  const renamed = list.map((record, at) => (at === 2 ? { name: '하늘' } : record));
  // The same list again, new records with the same names, one renamed, one fewer, and the first again.
  const loads = [list, list, list.map((record) => ({ ...record })), renamed, renamed.slice(1), list];
  for (const records of loads) assert.deepEqual(inNameOrder(records), fresh(records));
});
