import assert from 'node:assert/strict';
import { test } from 'node:test';

import { lineFromRelation, priceTextOf } from '../../renderer/drafts/relations.js';
import { DEFAULT_WINDOW, SMALLEST_WINDOW } from '../support/browser.js';
import { eventually } from '../support/eventually.js';
import {
  cell,
  draftOf,
  freezeTimers,
  holdBack,
  line,
  lineTableFaults,
  openAppWith,
  priceQuestion,
  seesAlert,
  textsOf,
  typeFigure,
  typesEveryFigure,
  useToastAction,
} from '../support/quotations.js';

const STICKER = {
  id: 'i1',
  code: 'IT-0001',
  name: '스티커',
  spec: '원형',
  defaultUnitPrice: 300,
  defaultCostPrice: 200,
};

/** Opens the screen on one stored tab that holds a draft for a new customer. */
async function openDraft(t, more, catalog = [STICKER]) {
  const tab = {
    id: 't1',
    title: '상자',
    customerName: '새 상사',
    requestText: '상자 견적 주세요',
    draft: draftOf(more),
  };
  const app = await openAppWith(t, { draftTabs: [tab], items: catalog });
  await app.goTo('new');
  await app.page.waitForSelector('#catalog-suggestions', { state: 'attached' });
  return app;
}

const storedTabs = (app) => app.call('draft_tab_list');

test('lines follow edits, the margin and the catalog, and closing the window saves them', async (t) => {
  const items = [
    line('상자', 3, 9000, { costPrice: 10000, confidence: 0.49 }),
    line('운송', null, 5000, { confidence: 0.5 }),
    line('할인', 1, -1000, { confidence: 0.8 }),
  ];
  const app = await openDraft(t, { items, openQuestions: ['글로만 적힌 질문'] });
  await freezeTimers(app);
  assert.deepEqual(await textsOf(app, '.conf-badge'), ['⚠ 낮음', '⚠ 중간']);
  assert.equal(await app.page.isVisible('#draft-questions-heading, .question-card'), false);
  await app.sees('#draft-total', '공급가액 31,000 원');

  await app.page.fill('#draft-margin', '-1');
  await app.page.click('#draft-apply-margin');
  await seesAlert(app, '0 이상의 마진율(%)을 입력하세요');
  await app.page.fill('#draft-margin', '20');
  await app.page.click('#draft-apply-margin');
  await app.page.click('#draft-add-item');
  await typeFigure(cell(app, 4, 'unitPrice'), '250');
  await cell(app, 4, 'name').fill('스티커');
  await app.page.fill('#draft-delivery', '내일');
  await app.sees('.line-code', '[IT-0001]');
  assert.deepEqual(await textsOf(app, '.line-amount'), ['36,000', '5,000', '-1,000', '250']);
  await app.sees('#draft-costs', /원가 35,200 원\s+→ 공급가액 40,250 원\s+마진 5,050 원\s+수익율 12.5%/);

  await app.restart();
  const [{ draft }] = await storedTabs(app);
  assert.equal(draft.terms.deliveryDate, '내일');
  assert.deepEqual(draft.items[3], {
    ...{ name: '스티커', spec: '원형', itemId: 'i1', qty: 1, unit: '건' },
    ...{ unitPrice: 250, costPrice: 200, costCategory: 'material', amount: 250 },
  });
  await app.goTo('new');
  assert.equal(await cell(app, 1, 'unitPrice').inputValue(), '12,000');
});

test('neither autofill nor autosave interrupts a Hangul syllable', async (t) => {
  const app = await openDraft(t);
  const keyboard = await app.page.context().newCDPSession(app.page);
  const compose = (text) =>
    keyboard.send('Input.imeSetComposition', { text, selectionStart: 1, selectionEnd: 1 });

  await cell(app, 2, 'name').focus();
  await cell(app, 2, 'note').click();
  await compose('ㅎ');
  await compose('하');
  await eventually(async () => (await storedTabs(app))[0].draft.items[1].note === '하');
  await app.sees('#dt-autosave', '✓ 저장됨');
  await compose('한');
  await keyboard.send('Input.insertText', { text: '한' });
  assert.equal(await cell(app, 2, 'note').inputValue(), '한');
  assert.equal(await cell(app, 2, 'unitPrice').inputValue(), '300');
});

test('the answer of the model goes to the tab that asked', async (t) => {
  const app = await openAppWith(t, {});
  const { page } = app;
  await app.goTo('new');
  await page.fill('#new-request', ' 네글자임 ');
  await page.click('#btn-draft');
  await seesAlert(app, '고객 요청을 더 자세히 입력해주세요.');

  await page.fill('#new-request', '다섯글자임');
  const answer = app.llm.answerLater();
  await page.click('#btn-draft');
  await app.sees('#dt-count', '(1개 진행 중, AI 생성 중 포함)');
  assert.equal(await page.isVisible('.draft-tab-close'), false);
  await page.click('#dt-new');
  assert.equal(await page.isEnabled('#btn-draft'), true);
  answer('JSON 이 아님');
  await app.sees('.toast', '⚠ 초안 생성 실패 · 다섯글자임…');

  const retryAnswer = app.llm.answerLater();
  await useToastAction(app, '🔄 다시 시도');
  await app.sees('#btn-draft:disabled', '⏳ 생성 중...');
  await page.click('.draft-tab:not(.active) .draft-tab-open');
  retryAnswer(draftOf());
  await app.sees('.toast', '✓ 초안 생성 완료');
  assert.equal(await page.isVisible('#draft-result'), false);
  await page.click('.draft-tab[data-state="ready"] .draft-tab-open');
  await app.sees('#draft-status', '완료 · openai/');
  await app.sees('#draft-title', '누리상사 포장 상자 견적서');
});

test('a saved tab is stored once and no timer or late answer brings it back', async (t) => {
  const app = await openDraft(t);
  const answer = app.llm.answerLater();
  await app.page.evaluate(() => {
    const { draft } = window.api.quotation;
    window.api.quotation.draft = (request) => (window.lateAnswer = draft(request));
  });
  await app.page.click('#btn-draft');
  await app.sees('#btn-draft:disabled');
  await app.page.fill('#draft-reply', '고친 회신');

  const stopRefusing = app.refuse('quotation_save', '디스크 가득 참');
  await app.page.click('#draft-save');
  await seesAlert(app, '저장 실패: 디스크 가득 참');
  stopRefusing();
  const release = holdBack(app, 'quotation_save');
  await app.page.click('#draft-save');
  await app.sees('#draft-save:disabled');
  release();
  await app.sees('#dt-empty');
  // The keyboard goes on from the saved quotation, not from the top of the page.
  await app.sees('.qs-entry:focus', '새 상사');
  answer(draftOf());
  await app.page.evaluate(() => window.lateAnswer);

  await app.restart();
  assert.deepEqual(await storedTabs(app), []);
  assert.deepEqual(
    (await app.call('quotation_list')).map((quotation) => quotation.replyDraft),
    ['고친 회신'],
  );
});

test('a tab keeps one record, whether its first save fails or is slow', async (t) => {
  const app = await openAppWith(t, {});
  const stopRefusing = app.refuse('draft_tab_save', '쓸 수 없음');
  await app.goTo('new');
  await app.sees('#dt-autosave', '⚠ 저장 실패');
  stopRefusing();
  await app.page.fill('#new-request', '남길 요청');
  await app.sees('#dt-autosave', '✓ 저장됨');
  app.reply(false);
  await app.page.click('.draft-tab-close');

  const release = holdBack(app, 'draft_tab_save');
  await app.page.click('#dt-new');
  await app.page.click('.draft-tab.active .draft-tab-close');
  release();
  await eventually(() => app.callsOf('draft_tab_remove').length === 1);
  assert.deepEqual(
    (await storedTabs(app)).map((tab) => tab.requestText),
    ['남길 요청'],
  );
  assert.equal(app.questions.length, 1, 'an empty tab closes without a question');
});

test('an answer reaches the line it was asked about, also after an earlier line has gone', async (t) => {
  const items = [line('상자', 1, 100), line('리본', 2, null), line('끈', 1, 700)];
  const app = await openDraft(t, { items, openQuestions: [priceQuestion('ask', 1)] });
  await app.page.click('.line-remove >> nth=0');
  await app.page.fill('.question-card input', '50');
  await app.page.click('.question-card button');
  await app.sees('#qd-title');
  assert.deepEqual(await textsOf(app, '#qd-items .line-amount'), ['100', '700']);
});

test('an answer that ends after another draft has been opened leaves that one shown', async (t) => {
  const app = await openDraft(t, { openQuestions: [priceQuestion('ask', 0)] });
  const release = holdBack(app, 'quotation_answer_question');
  await app.page.fill('.question-card input', '50');
  const send = await app.page.$('.question-card button');
  await send.click();
  await eventually(() => app.callsOf('quotation_answer_question').length === 1);
  await app.page.click('#dt-new');
  release();
  await eventually(() => send.evaluate((button) => !button.disabled));
  await app.sees('.nav-item.active[data-tab="new"]');
  await app.sees('#dt-count', '(1개 진행 중)');
  assert.equal(
    (await app.call('quotation_find', { id: app.callsOf('quotation_answer_question')[0].quotationId }))
      .openQuestions[0].answered,
    true,
  );
});

test('a relation of the knowledge map becomes a citation or a line', async (t) => {
  const app = await openAppWith(t, {});
  const edge = {
    sourceLabel: '도배',
    targetLabel: '평당 25000~35000원 실크벽지',
    relation: '단가',
    tag: 'INFERRED',
  };
  const priced = { sourceLabel: '초배', targetLabel: '개당 1,200 원', relation: '단가' };
  app.intercept('graph_query', () => ({ answer: '답', fallback: true, edges: [edge, priced] }));
  await app.goTo('new');
  await app.page.fill('#new-request', '요청');
  await app.page.selectOption('#new-customer', 'c1');
  await app.page.click('#nq-panel summary');
  await app.page.check('#nq-customer-only');
  await app.sees('#nq-scope', '🏪 누리상사 만');
  await app.page.fill('#nq-question', '도배 단가?');
  await app.page.click('#nq-ask');
  await app.sees('#nq-answer', '⚠ 직접 매칭 없음');
  assert.deepEqual(app.callsOf('graph_query'), [{ question: '도배 단가?', scope: 'customer:c1' }]);

  await app.page.click('text=↳ 인용 >> nth=0');
  await app.page.click('text=🧾 품목 추가 >> nth=0');
  await app.page.click('text=🧾 품목 추가 >> nth=1');
  // A range is no price: the owner gives one, rather than its middle being put in its place.
  await app.sees('#draft-total', '공급가액 1,200 원');
  await eventually(async () => {
    const [{ requestText, draft }] = await storedTabs(app);
    assert.equal(requestText, '요청\n[자료 인용] 도배 ─[단가]→ 평당 25000~35000원 실크벽지 [INFERRED]');
    assert.deepEqual(
      draft.items.map((line) => [line.unit, line.unitPrice]),
      [
        ['평', null],
        ['개', 1200],
      ],
    );
  });
});

test('the price of a relation is the text that names it, which the backend reads', () => {
  for (const [targetLabel, priceText, unit] of [
    ['개당 1,200 원', '1,200 원', '개'],
    ['시간당 10,000 ~ 15,001', '10,000 ~ 15,001', '시간'],
    ['3개 묶음 kg당 900원', '900원', '개'],
    ['A4 용지', null, '건'],
  ]) {
    const made = lineFromRelation({ targetLabel }, 7);
    assert.deepEqual(
      [priceTextOf({ targetLabel }), made.name, made.unitPrice, made.unit],
      [priceText, targetLabel, 7, unit],
    );
  }
});

test('a price of ten digits shows its grouping, and all of it, whenever it is not being edited', async (t) => {
  const app = await openDraft(t);
  const price = cell(app, 1, 'unitPrice');
  await price.fill('1,234,567,890');
  await typeFigure(cell(app, 1, 'costPrice'), '987654321');
  await cell(app, 1, 'note').focus();
  for (const size of [SMALLEST_WINDOW, DEFAULT_WINDOW]) {
    await app.page.setViewportSize(size);
    for (const [field, shown] of [
      ['unitPrice', '1,234,567,890'],
      ['costPrice', '987,654,321'],
    ]) {
      assert.equal(await cell(app, 1, field).inputValue(), shown);
      assert.ok(await cell(app, 1, field).evaluate((input) => input.scrollWidth <= input.clientWidth), size);
    }
  }
  await price.focus();
  assert.equal(await price.inputValue(), '1234567890');
  // A typing slip stays as typed and says what is wrong with it; the price stored is the one it replaced.
  await typeFigure(price, 'l,200');
  await price.blur();
  assert.equal(await price.inputValue(), 'l,200');
  assert.equal(await price.evaluate((input) => input.validationMessage), '숫자 사이에 글자가 섞여 있습니다');
  await eventually(async () => (await storedTabs(app))[0].draft.items[0].unitPrice === 1234567890);
});

test('Escape closes the list of names and keeps the text; only with no list open does it put the cell back', async (t) => {
  const discount = { id: 'i2', code: 'IT-0002', name: '장기고객 할인', defaultUnitPrice: -50000 };
  const app = await openDraft(t, { items: [] }, [STICKER, discount]);
  const { page } = app;
  const options = () => page.locator('#catalog-suggestions [role="option"]').filter({ visible: true });
  const addLine = async () => {
    await page.click('#draft-add-item');
    const rows = await page.locator('.line-table tbody tr').count();
    return (field) => cell(app, rows, field);
  };

  const first = await addLine();
  await page.keyboard.type('장기고객 할인');
  await app.sees('#catalog-suggestions [role="option"]', '[IT-0002] 장기고객 할인');
  await page.keyboard.press('Escape');
  assert.equal(await first('name').inputValue(), '장기고객 할인');
  assert.equal(await options().count(), 0);
  await page.keyboard.press('Tab');
  await page.keyboard.type('개발비 5%');
  assert.deepEqual(
    [await first('name').inputValue(), await first('spec').inputValue()],
    ['장기고객 할인', '개발비 5%'],
  );
  await first('spec').press('Escape');
  assert.equal(await first('spec').inputValue(), '');
  await first('name').focus();
  await page.keyboard.press('End');
  await page.keyboard.type(' 2');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  assert.equal(await first('name').inputValue(), '장기고객 할인');

  // A name is taken from the list by the keys or the pointer, and fills its line from the catalog.
  const second = await addLine();
  await page.keyboard.press('ArrowDown');
  assert.equal(await options().count(), 2);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  assert.deepEqual(
    [await second('name').inputValue(), await second('unitPrice').inputValue()],
    ['스티커', '300'],
  );
  const third = await addLine();
  await page.keyboard.type('할인');
  await options().first().click();
  await app.sees('.line-table tbody tr:last-child .line-code', '[IT-0002]');
  assert.equal(await third('name').inputValue(), '장기고객 할인');
  await eventually(async () => {
    const stored = (await storedTabs(app))[0].draft.items;
    assert.deepEqual(
      stored.map(({ name, spec, unitPrice }) => [name, spec ?? '', unitPrice]),
      [
        ['장기고객 할인', '', -50000],
        ['스티커', '원형', 300],
        ['장기고객 할인', '', -50000],
      ],
    );
  });
});

test('in the smallest window every cell of the lines can be read and reached', async (t) => {
  const items = Array.from({ length: 8 }, (_, index) =>
    line(`장기고객 할인 적용 스티커 ${index + 1}`, 10, 900),
  );
  const app = await openDraft(t, { items });
  await app.page.setViewportSize(SMALLEST_WINDOW);
  assert.deepEqual(await app.page.evaluate(lineTableFaults), []);
});

test('a labour line keeps one cost, so that its row and the summary agree', async (t) => {
  const labour = { costCategory: 'labor', costPrice: 50000, workHours: 10, hourlyRate: 3000 };
  const app = await openDraft(t, { items: [line('설치', 1, 100000, labour)] });
  await app.sees('#draft-costs', '수익율 50.0%');
  await app.page.fill('#draft-margin', '30');
  await app.page.click('#draft-apply-margin');
  await app.sees('.line-profit', '마진 30% · 수익 23%');
  await app.sees('#draft-costs', /원가 50,000 원\s+→ 공급가액 65,000 원\s+마진 15,000 원\s+수익율 23.1%/);
  await eventually(async () => {
    const [installation] = (await storedTabs(app))[0].draft.items;
    assert.deepEqual(
      [installation.workHours, installation.hourlyRate, installation.unitPrice],
      [null, null, 65000],
    );
  });
});

test('a figure typed into a line is read as the backend reads it, and a doubtful one changes nothing', async (t) => {
  const app = await openDraft(t);
  await typesEveryFigure(app, async () => (await storedTabs(app))[0].draft.items[0]);
});

test('Escape puts a line cell back as it was when it took the focus', async (t) => {
  const app = await openDraft(t);
  for (const [field, typed, shown] of [
    ['unitPrice', '777', '1,500'],
    ['name', '다른 이름', '포장 상자'],
    ['qty', '3', '100'],
  ]) {
    await cell(app, 1, field).fill(typed);
    await cell(app, 1, field).press('Escape');
    await cell(app, 1, field).blur();
    assert.equal(await cell(app, 1, field).inputValue(), shown, field);
  }
  assert.deepEqual(await textsOf(app, '.line-amount'), ['150,000', '—']);
  await app.sees('#draft-total', '공급가액 150,000 원');
  await eventually(async () => {
    const [stored] = (await storedTabs(app))[0].draft.items;
    assert.deepEqual(
      [stored.name, stored.qty, stored.unitPrice, stored.amount],
      ['포장 상자', 100, 1500, 150000],
    );
  });
});

test('a draft drawn again keeps its fields, which show its lines as they are now', async (t) => {
  const app = await openDraft(t, {
    items: [line('상자', 1, 2000000000000000), line('리본', 2, 700)],
    openQuestions: [priceQuestion('ask', 1)],
  });
  const fields = () => app.page.$$('#draft-items input');
  const before = await fields();
  const answerField = await app.page.$('#draft-questions input');
  await typeFigure(cell(app, 1, 'unitPrice'), '2000000000000000');
  await app.goTo('dashboard');
  await app.goTo('new');
  await app.page.click('.line-remove >> nth=0');

  const after = await fields();
  const kept = await Promise.all(
    after.map((field, index) => field.evaluate((a, b) => a === b, before[index])),
  );
  assert.deepEqual([after.length, kept.every(Boolean)], [before.length / 2, true]);
  assert.ok(await answerField.evaluate((field) => field.isConnected), 'the answer field was drawn anew');
  assert.equal(await cell(app, 1, 'name').inputValue(), '리본');
  assert.equal(await cell(app, 1, 'qty').inputValue(), '2');
  assert.equal(await cell(app, 1, 'unitPrice').evaluate((input) => input.validationMessage), '');
  // Escape goes back to what the field held when it took the focus, not to the line that it showed before.
  await cell(app, 1, 'name').fill('리본 끈');
  await app.page.keyboard.press('Escape');
  assert.equal(await cell(app, 1, 'name').inputValue(), '리본');
});
