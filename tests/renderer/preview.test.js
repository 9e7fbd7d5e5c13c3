import assert from 'node:assert/strict';
import { test } from 'node:test';

import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import { line, openAppWith, quotationOf, textsOf } from '../support/quotations.js';

test('a wiki link that names a quotation previews it with the totals of its document', async (t) => {
  const items = [
    line(HOSTILE_TEXT, 3, 10000, { amount: null }),
    line('운송', null, 5),
    line('할인', 1, -900),
  ];
  const app = await openAppWith(t, {
    quotations: [
      quotationOf(1, { title: '상자 제작 견적' }),
      quotationOf(2, { title: '상자 제작 견적', items, version: 2, deletedAt: '2025-02-01T00:00:00+09:00' }),
      quotationOf(3, { title: '상자 제작 견적 (추가분)', items: [] }),
      quotationOf(4, { title: '추가분' }),
    ],
    corpusGraphNodes: [{ id: 'n1', label: '포장재', kind: 'company', scopes: ['internal'] }],
  });
  const { page } = app;
  app.intercept('graph_explain', () => ({ explanation: '[[상자_제작__견적]], [[견적_(추가분)]]' }));
  await app.goTo('us', 'knowledge');
  await page.click('#us-km-view [data-view="wiki"]');

  await page.click('.km-wiki-link >> nth=1');
  await app.sees('#qpv-content', '항목 없음');
  await page.keyboard.press('Escape');
  await page.click('.km-wiki-link >> nth=0');
  await app.sees('.qpv-meta', /🏢 누리상사\s+v2\s+2025-01-01/);
  assert.deepEqual(await textsOf(app, '#qpv-content tbody td:last-child'), ['30,000', '5', '-900']);
  assert.deepEqual(await textsOf(app, '.qpv-totals'), ['공급가액: 29,105 VAT: 2,911 합계: 32,016']);
  await assertNoInjectedMarkup(app);

  await page.click('#qpv-open');
  await app.sees('#qd-title', '\u2068상자 제작 견적\u2069 · v2');
  assert.equal(await page.isVisible('#quote-preview-modal'), false);
});
