import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageNumbers } from '../../renderer/history/paging.js';
import { eventually } from '../support/eventually.js';
import {
  CUSTOMER,
  line,
  openAppWith,
  quotationOf,
  seesAlert,
  textsOf,
  translator,
  useToastAction,
} from '../support/quotations.js';

const numbered = (count, make) => Array.from({ length: count }, (_, index) => make(index + 1));
const titles = (app) => textsOf(app, '.history-title');
const rowButton = (app, title, caption) =>
  app.page.locator('#q-rows tr', { hasText: title }).getByText(caption);

async function openHistory(t, collections, options) {
  const app = await openAppWith(t, collections, options);
  await app.goTo('quotations');
  await app.sees('#q-total', '활성');
  return app;
}

async function switchMode(app, mode, total) {
  await app.page.click(`[data-mode="${mode}"]`);
  await app.sees('#q-total', total);
}

test('the page buttons show the ends and the neighbours', () => {
  assert.deepEqual(pageNumbers(50, 100), [1, null, 48, 49, 50, 51, 52, null, 100]);
  assert.deepEqual(pageNumbers(1, 3), [1, 2, 3]);
  assert.deepEqual(pageNumbers(4, 8), [1, 2, 3, 4, 5, 6, null, 8]);
});

test('searching and sorting work on the list that was fetched once', async (t) => {
  const app = await openHistory(t, {
    customers: [CUSTOMER, { id: 'c2', name: 'Acme' }],
    quotations: [
      quotationOf(1, {
        status: 'delivered',
        items: [line('수량 없음', null, 200000), line('할인', 1, -90000)],
      }),
      quotationOf(2, { status: '보류', customerId: 'c2', items: null }),
      quotationOf(3),
      quotationOf(4, { status: 'internal_approved', customerId: null }),
    ],
  });
  // The rows come without the lines, which only the opened quotation needs.
  assert.deepEqual(app.callsOf('quotation_rows'), [{ list: 'active' }], 'one fetch on entry');
  assert.equal(app.callsOf('quotation_list').length, 0);
  const order = async () => (await titles(app)).map((title) => title.at(-1)).join('');

  for (const [key, expected] of [
    ['status', '3412'],
    ['status', '2143'],
    ['total', '4312'],
    ['createdAt', '4321'],
  ]) {
    await app.page.click(`th[data-sort="${key}"]`);
    assert.equal(await order(), expected, key);
  }
  for (const [search, expected] of [
    ['초안', '3'],
    [' DRAFT ', '3'],
    ['acme', '2'],
    ['없는 말', ''],
    ['누리', '31'],
  ]) {
    await app.page.fill('#q-search', search);
    assert.equal(await order(), expected, search);
  }
  await app.sees('#q-total', '· 2건 (검색 결과, 활성 전체 4건)');
  await app.sees('#q-rows', '110,000');
  assert.equal(app.callsOf('quotation_rows').length, 1);
});

test('a batch acts on the rows of every page, and shows what is stored after a partial failure', async (t) => {
  const app = await openHistory(t, { quotations: numbered(45, quotationOf) });
  await app.page.check('#q-select-all');
  await app.page.click('[data-page="3"]');
  await app.sees('#q-pages', '3 / 3 페이지');
  assert.equal((await titles(app)).length, 5);
  await app.page.check('#q-rows input');
  await app.page.selectOption('#q-page-size', '50');
  assert.equal(await app.page.isVisible('#q-pages'), false);
  await app.page.click('text=🗑 휴지통으로 일괄');
  await app.sees('.toast', '21건이 휴지통으로 이동되었습니다');
  await app.sees('#q-total', '· 활성 24건');

  await switchMode(app, 'trash', '· 휴지통 21건');
  await app.page.check('#q-select-all');
  await app.call('quotation_purge', { id: 'q30' });
  await app.page.click('text=↺ 일괄 복구');
  await seesAlert(app, '일괄 복구 실패: 견적 없음: q30');
  await app.sees('#q-rows', '휴지통이 비어 있습니다');
  await app.sees('.qs-entry', '견적 45');
});

test('a row moves between list, trash and archive; purging takes two confirmations', async (t) => {
  const app = await openHistory(t, { quotations: numbered(2, quotationOf) });
  await rowButton(app, '견적 2', '🗑').click();
  await app.sees('#q-total', '· 활성 1건');
  await useToastAction(app, '↺ 복구');
  await app.sees('#q-total', '· 활성 2건');
  await rowButton(app, '견적 1', '🗑').click();
  await app.sees('#q-total', '· 활성 1건');
  await rowButton(app, '견적 2', '📦').click();
  await app.sees('#qs-list', '아직 견적이 없습니다.');

  await switchMode(app, 'archive', '· 아카이브 1건');
  await rowButton(app, '견적 2', '↺ 활성으로').click();
  await app.sees('#q-rows', '아카이브가 비어 있습니다');
  await switchMode(app, 'trash', '· 휴지통 1건');
  app.reply(false, true, false);
  for (let attempt = 0; attempt < 3; attempt++) await rowButton(app, '견적 1', '영구 삭제').click();
  await app.sees('#q-total', '· 휴지통 0건');
  assert.deepEqual(app.callsOf('quotation_purge'), [{ id: 'q1' }]);
});

test('rows that could not be replaced keep the buttons of their own mode', async (t) => {
  const app = await openHistory(t, { quotations: [quotationOf(1)] });
  app.intercept('quotation_rows', ({ list }, proceed) => {
    if (list === 'trash') throw new Error('읽을 수 없음');
    return proceed();
  });
  await app.page.click('[data-mode="trash"]');
  await app.sees('.toast.err', '읽을 수 없음');
  await app.page.fill('#q-search', '견적');
  assert.deepEqual(await textsOf(app, '#q-modes .active, #q-rows button'), [
    '활성 견적',
    '✍ PDF',
    '🗑',
    '📦',
  ]);

  app.refuse('quotation_reveal_in_folder', '폴더 없음');
  await app.page.click('#q-open-exports');
  await app.sees('.toast.err', '폴더 없음');
});

test('the PDF button of a row exports in the language of the customer', async (t) => {
  const app = await openHistory(t, {
    customers: [CUSTOMER, { id: 'c2', name: '東京商事', language: 'ja' }],
    quotations: [quotationOf(1), quotationOf(2, { customerId: 'c2' })],
  });
  await rowButton(app, '견적 1', '✍ PDF').click();
  await app.sees('.toast', 'HTML 파일을 열었습니다');
  await useToastAction(app, '폴더 열기');
  await eventually(() => assert.deepEqual(app.driver.revealed, app.driver.opened));

  app.refuse('quotation_export_pdf_multilang', '번역 불가');
  await rowButton(app, '견적 2', '✍ PDF').click();
  await app.sees('.toast.err', '다국어 PDF 실패');
  app.intercept('quotation_export_pdf_multilang', (args, proceed) => proceed());
  app.llm.answerAlways(translator);
  await rowButton(app, '견적 2', '✍ PDF').click();
  await app.sees('.toast', '✅ 3 개 PDF 생성됨');
  await eventually(async () => (await app.page.getByText('🌍 번역 중...').count()) === 0);
  assert.equal(await app.page.isVisible('#q-detail-view'), false);
});

test('the list and the sidebar show the local day of a quotation made near midnight', async (t) => {
  for (const [timeZone, createdAt, day, otherDay] of [
    ['Asia/Seoul', '2025-03-03T23:30:00.000+00:00', '2025-03-04', '2025-03-03'],
    ['America/Los_Angeles', '2025-03-05T07:59:00.000+00:00', '2025-03-04', '2025-03-05'],
  ]) {
    // The list writes the day as "2025. 3. 4.".
    const listed = (date) => date.split('-').map(Number).join('. ');
    const app = await openHistory(t, { quotations: [quotationOf(1, { createdAt })] }, { timeZone });
    const entry = await app.sees('.qs-entry', day);
    const row = await app.sees('#q-rows tr', listed(day));
    assert.doesNotMatch(await entry.innerText(), new RegExp(otherDay), timeZone);
    assert.doesNotMatch(await row.innerText(), new RegExp(listed(otherDay)), timeZone);
  }
});

test('the sidebar offers the newest quotation of at most twelve customers', async (t) => {
  const app = await openAppWith(t, {
    quotations: [
      ...numbered(13, (n) => quotationOf(n, { customerId: `c${14 - n}` })),
      quotationOf(14),
      quotationOf(15, { customerId: null }),
    ],
  });
  await (await app.sees('.qs-entry', '누리상사')).click();
  await app.sees('#qd-title', '견적 14');
  await app.sees('.qs-entry.active', '견적 14');
  assert.equal(await app.page.locator('.qs-entry').count(), 12);
});

test('the date column is named for the date that each mode shows, and sorts by it', async (t) => {
  const deletedAt = (day) => `2025-03-0${day}T09:00:00+09:00`;
  const app = await openHistory(t, {
    quotations: [
      quotationOf(1),
      quotationOf(2, { deletedAt: deletedAt(5) }),
      quotationOf(3, { deletedAt: deletedAt(4) }),
      quotationOf(4, { archivedAt: deletedAt(4) }),
    ],
  });
  for (const [mode, total, heading] of [
    ['trash', '· 휴지통 2건', '삭제일'],
    ['archive', '· 아카이브 1건', '아카이브일'],
    ['active', '· 활성 1건', '생성일'],
  ]) {
    await switchMode(app, mode, total);
    assert.equal(await app.page.textContent('#q-table th[data-sort="createdAt"]'), heading, mode);
  }
  await switchMode(app, 'trash', '· 휴지통 2건');
  assert.deepEqual(await titles(app), ['견적 2', '견적 3']);
  await app.page.click('#q-table th[data-sort="createdAt"]');
  assert.deepEqual(await titles(app), ['견적 3', '견적 2']);
});
