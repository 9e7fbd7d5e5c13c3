import assert from 'node:assert/strict';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import { openAppWith, seesAlert, textsOf } from '../support/quotations.js';

const OLD_ITEM = { name: '옛 상자', defaultPrice: 1200, defaultCostCategory: 'unknown' };
const TERM = { id: 't', term: 'MOQ', definition: '최소 주문 수량' };

const press = (app, id, caption) => app.page.click(`tr[data-id="${id}"] button:text-is("${caption}")`);
const field = (app, id, name) => app.page.locator(`tr[data-id="${id}"] [name="${name}"]`);

async function fillIn(app, texts) {
  for (const [id, text] of Object.entries(texts)) await app.page.fill(`#${id}`, text);
}

test('an item is added once, with its defaults and a code, and deleted into the trash', async (t) => {
  const app = await openAppWith(t, {});
  await app.goTo('items');
  await app.page.click('#btn-add-item-cat');
  await fillIn(app, {
    'item-name': ' 포장 상자 ',
    'item-spec': 'A4',
    'item-price': '1500.56785',
    'item-cost': '0',
  });
  await app.page.selectOption('#item-cat', 'labor');
  await app.page.dblclick('#btn-add-item-cat');
  await app.sees('#items-list tr');
  assert.deepEqual(await textsOf(app, '#items-list tr'), [
    'IT-0001 포장 상자 A4 건 1,500.56785 0 노무 수정삭제',
  ]);
  assert.equal(app.callsOf('item_save').length, 1);
  const values = await app.page.$$eval('#item-form [name]', (controls) => controls.map(({ value }) => value));
  assert.deepEqual(values, ['', '', '', '', '', 'material']);

  const [{ id }] = await app.call('item_list');
  app.reply(false, true);
  await press(app, id, '삭제');
  await press(app, id, '삭제');
  await app.page.waitForSelector('#items-list tr', { state: 'detached' });
  assert.deepEqual(app.questions, Array(2).fill('"포장 상자" 을(를) 삭제할까요?'));
  assert.equal((await app.call('item_list_trash')).length, 1);
});

test('a price typed into the catalogue is read as the backend reads it, and a doubtful one is not stored', async (t) => {
  const app = await openAppWith(t, {});
  await app.goTo('items');
  for (const [typed, read] of [
    ['1.2k', 1200],
    ['３,０００원', 3000],
    ['1,5', '쉼표가 소수점인지 자릿수 구분인지 알 수 없습니다'],
    ['l,200', '숫자 사이에 글자가 섞여 있습니다'],
  ]) {
    const saves = app.callsOf('item_save').length;
    await fillIn(app, { 'item-name': typed, 'item-price': typed, 'item-cost': '5천' });
    await app.page.press('#item-price', 'Enter');
    if (typeof read === 'number') {
      // The form is emptied before the table shows the new row.
      await app.sees('#items-list td', typed);
      const found = (await app.call('item_list')).find(({ name }) => name === typed);
      assert.deepEqual([found.defaultUnitPrice, found.defaultCostPrice], [read, 5000], typed);
      continue;
    }
    await eventually(async () =>
      assert.equal(await app.page.$eval('#item-price', (input) => input.validationMessage), read, typed),
    );
    assert.equal(await app.page.inputValue('#item-price'), typed);
    assert.equal(app.callsOf('item_save').length, saves, typed);
  }
});

test('an older item is edited in place, and neither gains a code nor loses its price to a typo', async (t) => {
  const app = await openAppWith(t, {});
  // The start would give it a code.
  const { id } = await app.call('item_save', { obj: OLD_ITEM });
  await app.call('item_save', { obj: { id, code: null } });
  await app.goTo('items');
  await press(app, id, '수정');
  await app.sees('#items-list td', '(자동)');
  await field(app, id, 'name').fill(' ');
  await press(app, id, '저장');
  await seesAlert(app, '품목명은 필수입니다');
  await press(app, id, '취소');
  assert.deepEqual(await textsOf(app, '#items-list tr'), ['— 옛 상자 1,200 — 재료 수정삭제']);

  await press(app, id, '수정');
  await field(app, id, 'price').press('End');
  await field(app, id, 'price').press(',');
  await field(app, id, 'price').press('5');
  await press(app, id, '저장');
  await field(app, id, 'price').fill('');
  await field(app, id, 'cost').fill('900');
  await press(app, id, '저장');
  await app.sees('#items-list td', '900');
  const fields = {
    name: '옛 상자',
    spec: '',
    defaultUnit: '건',
    defaultUnitPrice: null,
    defaultCostPrice: 900,
  };
  assert.deepEqual(app.callsOf('item_save'), [
    { obj: { id, code: null, ...fields, defaultCostCategory: 'material' } },
  ]);
  await app.sees('#items-list td', '1,200');
});

test('a term needs both texts, and a failed write keeps what was typed for another try', async (t) => {
  const app = await openAppWith(t, { terms: [TERM] });
  await app.goTo('terms');
  await fillIn(app, { 'term-def': '도무송 가공' });
  await app.page.click('#btn-add-term');
  await press(app, 't', '수정');
  await field(app, 't', 'definition').fill('');
  await press(app, 't', '저장');
  await seesAlert(app, '용어와 정의 모두 입력하세요');
  assert.deepEqual(app.callsOf('term_save'), []);

  const allowWrites = app.home.blockWrites(app.home.collectionFile('terms'));
  await field(app, 't', 'definition').fill('500개');
  await press(app, 't', '저장');
  await eventually(() => app.alerts.at(-1).startsWith('수정 실패: '));
  await fillIn(app, { 'term-key': '톰슨' });
  await app.page.click('#btn-add-term');
  await app.sees('.toast.err', '추가 실패');

  allowWrites();
  await press(app, 't', '저장');
  await app.sees('#terms-list td', '500개');
  await app.page.click('#btn-add-term');
  await app.sees('#terms-list td', '도무송 가공');

  app.refuse('term_remove', '디스크 오류');
  await press(app, 't', '삭제');
  await app.sees('.toast.err', /삭제 실패.*디스크 오류/s);
  assert.equal(await app.page.locator('#terms-list tr').count(), 2);
});

test('markup in any field is text, in reading and in editing', async (t) => {
  const hostile = (...keys) => ({ id: 'x', ...Object.fromEntries(keys.map((key) => [key, HOSTILE_TEXT])) });
  const app = await openAppWith(t, {
    items: [hostile('code', 'name', 'spec', 'defaultUnit', 'defaultCostCategory')],
    terms: [{ ...hostile('term', 'definition'), id: 'y' }],
  });
  for (const [screen, id, name] of [
    ['items', 'x', 'spec'],
    ['terms', 'y', 'definition'],
  ]) {
    await app.goTo(screen);
    await app.sees(`#${screen}-list td`, HOSTILE_TEXT);
    await assertNoInjectedMarkup(app);
    await press(app, id, '수정');
    assert.equal(await field(app, id, name).inputValue(), HOSTILE_TEXT);
    await assertNoInjectedMarkup(app);
  }
});

test('each screen remembers its view, and coming back does not load the map again', async (t) => {
  const app = await openAppWith(t, { terms: [TERM] });
  await app.goTo('items');
  await app.page.click('#item-page-toggle [data-mode="kg"]');
  await app.sees('#item-km-view', '지식맵 데이터가 없습니다.');
  const loads = app.callsOf('graph_map').length;
  await app.goTo('terms');
  await app.sees('#terms-list', 'MOQ');
  await app.goTo('items');
  await app.page.evaluate(() => window.api.item.list());
  assert.equal(app.callsOf('graph_map').length, loads);

  await app.restart();
  await app.goTo('items');
  await app.sees('#item-km-view', '지식맵 데이터가 없습니다.');
  await app.sees('#item-page-toggle .active', '지식맵');
  assert.equal(await app.page.isVisible('#item-table-view'), false);
});

test('Escape leaves the edit of a row as the cancel button does', async (t) => {
  const app = await openAppWith(t, { terms: [TERM] });
  await app.goTo('terms');
  await press(app, 't', '수정');
  await field(app, 't', 'definition').fill('바뀐 정의');
  await field(app, 't', 'definition').press('Escape');
  await app.sees(`tr[data-id="t"] button:text-is("수정"):focus`);
  assert.deepEqual(await textsOf(app, '#terms-list tr'), ['MOQ 최소 주문 수량 수정삭제']);
  assert.deepEqual(app.callsOf('term_save'), []);

  const { id } = await app.call('item_save', { obj: { name: '상자', defaultUnitPrice: 1200 } });
  await app.goTo('items');
  await press(app, id, '수정');
  await field(app, id, 'price').fill('9');
  await field(app, id, 'price').press('Escape');
  await app.sees('#items-list td', '1,200');
  assert.deepEqual(app.callsOf('item_save'), []);
});

test('Enter adds from the form and saves a row, as their buttons do, and the form is ready for the next', async (t) => {
  const app = await openAppWith(t, {});
  for (const [screen, [first, last], list] of [
    ['items', ['item-name', 'item-price'], 'items-list'],
    ['terms', ['term-key', 'term-def'], 'terms-list'],
  ]) {
    await app.goTo(screen);
    await fillIn(app, { [first]: '상자', [last]: '1500' });
    await app.page.press(`#${last}`, 'Enter');
    await app.sees(`#${list} tr`, '상자');
    await app.sees(`#${first}:focus`);

    const [{ id }] = await app.call(screen === 'items' ? 'item_list' : 'term_list');
    await press(app, id, '수정');
    const name = field(app, id, screen === 'items' ? 'name' : 'term');
    await name.fill('골판지 상자');
    await name.press('Enter');
    await app.sees(`#${list} tr`, '골판지 상자');
  }
  assert.equal(app.callsOf('item_save').length + app.callsOf('term_save').length, 4);
});
