import assert from 'node:assert/strict';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import {
  freezeTimers,
  holdBack,
  openAppWith,
  quotationOf,
  seesAlert,
  seesToast,
  textsOf,
  useToastAction,
} from '../support/quotations.js';

const CUSTOMERS = [
  { id: 'c2', name: '한빛 Pack', notes: '한빛 메모', language: 'en' },
  {
    id: 'c1',
    name: '누리상사',
    notes: '누리 메모',
    bizRegNo: '123-45-67890',
    industry: '포장',
    channels: [{}, {}],
  },
];

async function openCustomers(t, collections) {
  const app = await openAppWith(t, { customers: CUSTOMERS, ...collections });
  await app.goTo('customers');
  await app.sees('.cust-card');
  return app;
}

async function openCustomer(app, name) {
  await app.goTo('customers');
  await (await app.sees('.cust-card', name)).click();
  await app.sees('#cust-name', name);
}

const stored = (app, id) => app.call('customer_find', { id });

test('lists, searches, adds, renames and deletes customers, and the draft screen follows', async (t) => {
  const app = await openCustomers(t);
  const { page } = app;
  const choices = () => page.locator('#new-customer option:not(:first-child)').allTextContents();
  assert.deepEqual(await textsOf(app, '.cust-card'), ['누리상사 2개 채널 ·', '한빛 Pack 0개 채널 ·']);
  await page.fill('#cust-search', ' pACK ');
  assert.deepEqual(await textsOf(app, '.cust-card-name'), ['한빛 Pack']);
  await page.fill('#cust-search', '없는 이름');
  await app.sees('#cust-list', '고객사가 없습니다.');
  await page.fill('#cust-search', '');

  app.reply(false, ' ', '가람');
  for (let press = 0; press < 3; press++) await page.click('#cust-add');
  await app.sees('#cust-name', '가람');
  await app.sees('#cust-history', '견적 이력이 없습니다.');
  assert.deepEqual(app.callsOf('customer_save'), [{ obj: { name: '가람', channels: [], notes: '' } }]);

  app.reply('', '다온');
  for (let press = 0; press < 2; press++) await page.click('#cust-rename');
  await seesToast(app, '이름 변경됨');
  assert.deepEqual(await choices(), ['누리상사', '다온', '한빛 Pack']);
  await app.goTo('customers');
  await (await app.sees('.cust-card.active', '다온')).press('Enter');

  app.reply(false, true);
  for (let press = 0; press < 2; press++) await page.click('#cust-delete');
  await seesToast(app, '고객사 삭제됨');
  assert.equal(app.questions.at(-1), '다온 를 삭제할까요? 관련 데이터도 함께 삭제됩니다.');
  assert.equal(app.callsOf('customer_remove').length, 1);
  assert.deepEqual(await textsOf(app, '.cust-card-name'), ['누리상사', '한빛 Pack']);
  assert.deepEqual(await choices(), ['누리상사', '한빛 Pack']);
});

test('a long list shows its first cards at once and the rest a page at a time', async (t) => {
  const many = Array.from({ length: 300 }, (_, index) => ({ id: `m${index}`, name: `고객 ${1000 + index}` }));
  const app = await openCustomers(t, { customers: many });
  const { page } = app;
  const cards = page.locator('.cust-card');
  await app.sees('.cust-more', '더 보기 (300개 중 60개 표시)');
  assert.equal(await cards.count(), 60);
  await page.click('.cust-more');
  await app.sees('.cust-more', '더 보기 (300개 중 120개 표시)');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.id), 'm60');
  await page.fill('#cust-search', '고객 129');
  await eventually(async () => (await cards.count()) === 10);
  assert.equal(await page.locator('.cust-more').count(), 0);
});

test('saves language and notes field by field, and leads to a quotation', async (t) => {
  const app = await openCustomers(t, { quotations: [quotationOf(1), quotationOf(2, { version: 2 })] });
  const { page } = app;
  await openCustomer(app, '누리상사');
  await app.sees('#cust-facts', '123-45-67890 · 포장');
  await app.sees('#cust-language-status', '한국어 PDF 만 생성됩니다.');
  await page.selectOption('#cust-language', 'ja');
  await app.sees('#cust-language-status', '한국어 + 영어 + 日本語 PDF 3 개 생성됩니다.');
  await page.fill('#cust-notes', ' 월말 결제\n');
  await page.click('#cust-notes-save');
  await seesToast(app, '메모 저장됨');
  assert.deepEqual(app.callsOf('customer_save'), [
    { obj: { id: 'c1', language: 'ja' } },
    { obj: { id: 'c1', notes: ' 월말 결제\n' } },
  ]);

  assert.match((await textsOf(app, '#cust-history .list-item'))[0], /^견적 2 v2 2025.* · 1개 항목 · draft$/);
  await page.click('#cust-history .list-item');
  await app.sees('#qd-title', '견적 2');
});

test('a failed write is shown, a chosen value goes back, and typed notes stay to be sent again', async (t) => {
  const app = await openCustomers(t);
  const { page, home } = app;
  const allowWrites = home.blockWrites(home.collectionFile('customers'));
  app.reply('가람', '다온');
  await page.click('#cust-add');
  await seesToast(app, '고객사 추가 실패');

  await openCustomer(app, '한빛 Pack');
  await page.click('#cust-rename');
  await seesToast(app, '이름 변경 실패');
  await page.selectOption('#cust-language', 'fr');
  await seesToast(app, '언어 저장 실패');
  await page.click('#cust-delete');
  await seesToast(app, '고객사 삭제 실패');
  await page.fill('#cust-notes', '새 메모');
  await page.click('#cust-notes-save');
  await seesToast(app, '메모 저장 실패');
  await app.sees('#cust-name', '한빛 Pack');
  await app.sees('#cust-language-status', '한국어 + 영어 PDF 2 개 생성됩니다.');
  assert.equal(await page.inputValue('#cust-language'), 'en');
  assert.equal(await page.inputValue('#cust-notes'), '새 메모');

  allowWrites();
  await openCustomer(app, '누리상사');
  await useToastAction(app, '다시 시도');
  await seesToast(app, '메모 저장됨');
  assert.equal((await stored(app, 'c2')).notes, '새 메모');
  assert.equal(await page.inputValue('#cust-notes'), '누리 메모');
});

test('a slow or failed load never offers the controls of another customer', async (t) => {
  const app = await openCustomers(t);
  await openCustomer(app, '누리상사');
  await app.page.click('#cust-back');
  const release = holdBack(app, 'customer_history');
  await app.page.click('.cust-card[data-id="c2"]');
  assert.equal(await app.page.isVisible('#cust-notes-save'), false);
  await eventually(() => app.callsOf('customer_history').length === 2);

  const allowLoads = app.refuse('customer_history', '읽기 오류');
  await app.page.click('#cust-back');
  await app.page.click('.cust-card[data-id="c1"]');
  await seesAlert(app, '고객사 정보 로드 실패: 읽기 오류');
  assert.equal(await app.page.isVisible('#cust-notes-save'), false);

  allowLoads();
  await openCustomer(app, '누리상사');
  release();
  await app.page.evaluate(() => window.api.customer.list());
  assert.equal(await app.page.inputValue('#cust-notes'), '누리 메모');
});

test('the chat starts empty and asks about the customer shown; outside text stays text', async (t) => {
  const hostile = {
    id: 'c1',
    name: HOSTILE_TEXT,
    notes: HOSTILE_TEXT,
    industry: HOSTILE_TEXT,
    language: HOSTILE_TEXT,
  };
  const app = await openCustomers(t, {
    customers: [CUSTOMERS[0], hostile],
    quotations: [quotationOf(1, { title: HOSTILE_TEXT, status: HOSTILE_TEXT })],
  });
  app.intercept('graph_query', ({ scope }) => ({ answer: `**${scope}** ${HOSTILE_TEXT}` }));
  for (const { id, name } of [CUSTOMERS[0], hostile]) {
    await openCustomer(app, name);
    await app.sees('#cust-chat', /^이 고객사에 대해 질문하세요/);
    await app.sees('#cust-chat-scope', `· ${name}`);
    await app.page.fill('#cust-question', HOSTILE_TEXT);
    await app.page.press('#cust-question', 'Enter');
    await app.sees('#cust-chat .bot strong', `customer:${id}`);
  }
  assert.equal(await app.page.inputValue('#cust-notes'), HOSTILE_TEXT);
  await assertNoInjectedMarkup(app);
});

test('typed notes are stored when the customer or the screen is left, and when the window closes', async (t) => {
  const app = await openCustomers(t);
  await freezeTimers(app);
  await openCustomer(app, '누리상사');
  await app.page.fill('#cust-notes', '월말 결제');
  await app.page.click('#cust-back');
  await eventually(async () => (await stored(app, 'c1')).notes === '월말 결제');

  await openCustomer(app, '한빛 Pack');
  await app.page.fill('#cust-notes', '영문 견적');
  await app.goTo('new');
  await eventually(async () => (await stored(app, 'c2')).notes === '영문 견적');

  await openCustomer(app, '한빛 Pack');
  await app.page.fill('#cust-notes', '닫기 직전의 메모');
  await app.restart();
  assert.equal((await stored(app, 'c2')).notes, '닫기 직전의 메모');
  await openCustomer(app, '한빛 Pack');
  assert.equal(await app.page.inputValue('#cust-notes'), '닫기 직전의 메모');
});
