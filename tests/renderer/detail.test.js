import assert from 'node:assert/strict';
import { test } from 'node:test';

import { SMALLEST_WINDOW } from '../support/browser.js';
import { eventually } from '../support/eventually.js';
import { saveScreenshots } from '../support/screenshots.js';
import {
  cell,
  choose,
  CUSTOMER,
  draftOf,
  freezeTimers,
  holdBack,
  line,
  lineTableFaults,
  openAppWith,
  openDetail,
  priceQuestion,
  quotationOf,
  seesAlert,
  seesToast,
  textsOf,
  typeFigure,
  typesEveryFigure,
  translator,
  useToastAction,
} from '../support/quotations.js';

async function openQuotation(t, more, language) {
  const app = await openAppWith(t, {
    customers: [{ ...CUSTOMER, language }],
    quotations: [quotationOf(1, more)],
  });
  await openDetail(app, '견적 1');
  return app;
}

const stored = (app) => app.call('quotation_find', { id: 'q1' });

const MAIL_WITH_PAGE = '✍ 서명 PDF 와 함께';

test('a figure typed into a stored line is read as the backend reads it, and a doubtful one changes nothing', async (t) => {
  const app = await openQuotation(t, { items: [line('상자', 100, 1500, { costPrice: 1000 })] });
  await typesEveryFigure(app, async () => (await stored(app)).items[0]);
});

test('in the smallest window every cell of the lines can be read and reached', async (t) => {
  const items = Array.from({ length: 8 }, (_, index) =>
    line(`장기고객 할인 적용 포장 상자 ${index + 1}`, 100, 1234567890, { costPrice: 987654321, spec: 'A4' }),
  );
  const app = await openQuotation(t, { items });
  await app.page.setViewportSize(SMALLEST_WINDOW);
  assert.deepEqual(await app.page.evaluate(lineTableFaults), []);
  await app.page.locator('#qd-items').scrollIntoViewIfNeeded();
  await saveScreenshots(app.page, 'detail-lines');
});

test('the mail offers the page, the mail alone or nothing, and every way out of it opens nothing', async (t) => {
  const app = await openQuotation(t);
  const { page } = app;
  for (const wayOut of [
    () => page.keyboard.press('Escape'),
    () => choose(app, '취소'),
    () => page.click('#choice-modal .modal-close'),
  ]) {
    await page.click('#qd-mail');
    await app.sees('#choice-modal button:focus', MAIL_WITH_PAGE);
    await wayOut();
    await app.sees('#qd-mail:focus');
  }
  assert.deepEqual([app.callsOf('quotation_compose_mail'), app.driver.opened], [[], []]);

  await page.click('#qd-mail');
  await choose(app, '첨부 없이 메일만');
  await app.sees('.toast', '받는사람: order@nuri.example');
  assert.equal(app.callsOf('quotation_export_pdf_lang').length, 0);
  await page.click('#qd-mail');
  await choose(app, MAIL_WITH_PAGE);
  await eventually(() => app.callsOf('quotation_compose_mail').length === 2);
  assert.equal(app.callsOf('quotation_export_pdf_lang').length, 1);
});

test('the menu of other formats answers the arrows and Escape, closes when Tab leaves it, and gives the focus back after a choice', async (t) => {
  const app = await openQuotation(t);
  const { page } = app;
  await page.focus('#qd-formats summary');
  await page.keyboard.press('ArrowDown');
  await app.sees('#qd-pdf-preview:focus');
  await page.keyboard.press('ArrowUp');
  await app.sees('#qd-docx:focus');
  await page.keyboard.press('Escape');
  await app.sees('#qd-formats summary:focus');
  assert.equal(await page.$eval('#qd-formats', (menu) => menu.open), false);

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await app.sees('.toast', 'XLSX');
  await app.sees('#qd-formats summary:focus');

  // Tab past the last entry goes on to the page, and the menu closes behind it; Shift+Tab out of it too.
  for (const [from, key] of [
    ['#qd-docx', 'Tab'],
    ['#qd-formats summary', 'Shift+Tab'],
  ]) {
    await page.focus('#qd-formats summary');
    await page.keyboard.press('ArrowDown');
    await page.focus(from);
    assert.equal(await page.$eval('#qd-formats', (menu) => menu.open), true);
    await page.keyboard.press(key);
    await eventually(() => page.$eval('#qd-formats', (menu) => !menu.open));
  }
});

test('a line picked from the catalog takes its unit, unless the owner typed one', async (t) => {
  const carton = { id: 'i3', code: 'IT-0003', name: '골판지 상자', defaultUnit: '개', defaultUnitPrice: 800 };
  const app = await openAppWith(t, { customers: [CUSTOMER], quotations: [quotationOf(1)], items: [carton] });
  await openDetail(app, '견적 1');
  const { page } = app;
  for (const [row, typedUnit] of [
    [2, null],
    [3, '건'],
  ]) {
    await page.click('#qd-add-item');
    if (typedUnit) await cell(app, row, 'unit').fill(typedUnit);
    await cell(app, row, 'name').focus();
    await page.keyboard.type(carton.name);
    await app.sees('#catalog-suggestions [role="option"]', carton.name);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal(await cell(app, row, 'unitPrice').inputValue(), '800'));
  }
  await eventually(async () => {
    const { items } = await stored(app);
    assert.deepEqual(
      items.map((item) => [item.name, item.unit]),
      [
        ['포장 상자', '개'],
        [carton.name, '개'],
        [carton.name, '건'],
      ],
    );
  });
});

test('whatever reads the stored quotation saves pending edits first, and stops when that fails', async (t) => {
  const app = await openQuotation(t, {
    openQuestions: [{ id: 'ask', question: '색상은?' }, priceQuestion('more', 0)],
  });
  const { page } = app;
  await freezeTimers(app);
  const press = (selector) => () => page.click(selector);
  const fromMenu = (selector) => () => page.click('#qd-formats summary').then(press(selector));
  const fillAndPress = (field, button) => () => page.fill(field, '다섯 글자 이상').then(press(button));

  let price = 2000;
  for (const [command, act] of [
    ['quotation_export_pdf_lang', press('#qd-pdf-signed')],
    ['quotation_export_xlsx', fromMenu('#qd-xlsx')],
    ['quotation_export_docx', fromMenu('#qd-docx')],
    ['quotation_compose_mail', () => press('#qd-mail')().then(() => choose(app, MAIL_WITH_PAGE))],
    ['quotation_revise', fillAndPress('#qd-revision', '#qd-revise')],
    ['quotation_answer_question', fillAndPress('.question-card input', '.question-card button')],
  ]) {
    let priceSeen;
    app.intercept(command, async (args, proceed) => {
      priceSeen = (await stored(app)).items[0].unitPrice;
      return proceed();
    });
    const stopRefusing = app.refuse('quotation_update', command);
    await typeFigure(cell(app, 1, 'unitPrice'), String(++price));
    await act();
    await app.sees('#qd-save-status', `저장 실패: ${command}`);
    assert.equal(priceSeen, undefined, command);

    stopRefusing();
    await act();
    await eventually(() => assert.equal(priceSeen, price, command));
    app.intercept(command, (args, proceed) => proceed());
  }
});

test('edits survive leaving the detail and closing the window', async (t) => {
  const app = await openQuotation(t);
  await freezeTimers(app);
  await typeFigure(cell(app, 1, 'qty'), '7');
  const unblock = app.home.blockWrites(app.home.collectionFile('quotations'));
  await app.page.click('#qd-back');
  await app.sees('.toast.err', '저장 실패');
  assert.equal(await cell(app, 1, 'qty').inputValue(), '7');
  await app.page.selectOption('#qd-status', 'delivered');
  await app.sees('.toast.err', '상태 변경 실패');
  assert.equal(await app.page.inputValue('#qd-status'), 'draft');

  unblock();
  await app.page.click('#qd-back');
  await app.sees('#q-rows', '10,500');
  await openDetail(app, '견적 1');
  await app.page.fill('#qd-reply', '닫기 직전의 회신');
  await app.restart();
  assert.equal((await stored(app)).replyDraft, '닫기 직전의 회신');
});

test('a translation is asked for once, and again after an edit has made it stale', async (t) => {
  const app = await openQuotation(t, {}, 'ja');
  const selectedLanguage = () => textsOf(app, '#qd-language option:checked');
  app.reply(false);
  await app.page.click('#qd-mail');
  await choose(app, MAIL_WITH_PAGE);
  await eventually(() => app.questions.length === 1);
  app.llm.fail(400, '거절됨');
  await app.page.click('#qd-pdf-signed');
  await app.sees('#qd-language-status', '⚠ 번역 실패: ');
  assert.deepEqual(app.driver.opened, []);

  app.llm.answerAlways(translator);
  await app.page.click('#qd-pdf-signed');
  await app.sees('.toast', 'HTML 로 저장됨');
  await typeFigure(cell(app, 1, 'unitPrice'), '1600');
  await app.page.click('#qd-mail');
  await choose(app, MAIL_WITH_PAGE);
  await app.sees('.toast', '받는사람: order@nuri.example');
  assert.equal(app.callsOf('quotation_translate').length, 2);
  assert.deepEqual(await selectedLanguage(), ['🇯🇵 JA ✓']);

  await cell(app, 1, 'name').fill('선물 상자');
  await eventually(async () => assert.deepEqual(await selectedLanguage(), ['🇯🇵 JA']));
});

test('the last answer offers a new version; a failed revision can be tried again', async (t) => {
  const items = [line('상자', 1, 100), line('리본', 2, null), line('끈', 3, null)];
  const openQuestions = ['글로만 적힌 질문', priceQuestion('a', 1), priceQuestion('b', 2)];
  const app = await openQuotation(t, { items, openQuestions, status: '초안' });
  const answer = async (text) => {
    await app.page.fill('.question-card input', text);
    await app.page.click('.question-card button');
  };
  await app.page.click('.line-remove >> nth=0');
  await answer('50');
  await app.sees('.questions-head', '질문 1개');
  assert.deepEqual(await textsOf(app, '.line-amount'), ['100', '—']);
  assert.deepEqual(app.questions, ['1번 라인을 삭제할까요?']);
  assert.equal(await app.page.innerText('#qd-diff'), '');

  app.llm.answer(draftOf());
  await answer('10');
  await app.sees('#qd-title', '· v2');
  assert.match(app.questions.at(-1), /^모든 질문에 답하셨습니다/);

  await app.page.fill('#qd-revision', '네글자임');
  await app.page.click('#qd-revise');
  await seesAlert(app, '수정 요청 내용을 입력해주세요.');
  await app.page.fill('#qd-revision', '다섯글자임');
  app.llm.answer('[]', draftOf());
  await app.page.click('#qd-revise');
  await app.sees('#qd-revision-status', '❌ 실패: AI 응답을 해석하지 못했습니다.');
  await useToastAction(app, '🔄 다시 시도');
  await app.sees('#qd-title', '· v3');
  await app.sees('#qd-diff', '±0');
});

test('the comparison of versions shows each line at the whole won that its documents print', async (t) => {
  const app = await openAppWith(t, {
    customers: [CUSTOMER],
    quotations: [
      quotationOf(1, { items: [line('볼트', 1, 333)] }),
      quotationOf(2, {
        version: 2,
        parentQuotationId: 'q1',
        items: [line('볼트', 1.5, 333, { amount: null })],
      }),
    ],
  });
  await openDetail(app, '견적 2');
  await app.sees('#qd-diff', '공급가액 333 → 500');
  const cells = await textsOf(app, '#qd-diff tbody td');
  assert.equal(cells[8], '333 → 500');
});

test('every figure of the detail follows an edit of the lines, a discount of a lump sum among them', async (t) => {
  const discount = {
    name: '할인',
    qty: 1,
    unit: '식',
    unitPrice: null,
    amount: -10000,
    costCategory: 'material',
  };
  const app = await openAppWith(t, {
    customers: [CUSTOMER],
    quotations: [
      quotationOf(1, { items: [line('부품', 2, 50000)] }),
      quotationOf(2, { version: 2, parentQuotationId: 'q1', items: [line('부품', 1, 50000), discount] }),
    ],
  });
  await openDetail(app, '견적 2');
  await app.sees('#qd-diff', '공급가액 100,000 → 40,000 · −60,000원');
  const figures = async (supply, change) => {
    await app.sees('#qd-save-status', '✓ 저장됨');
    await app.sees('#qd-meta', `공급가액 ${supply} 원`);
    await app.sees('#qd-costs', `→ 공급가액 ${supply} 원`);
    await app.sees('#qd-diff', `공급가액 100,000 → ${supply} · ${change}`);
  };

  await typeFigure(cell(app, 1, 'qty'), '777');
  await figures('38,840,000', '+38,740,000원');
  // A discount charges its amount whatever its quantity.
  await typeFigure(cell(app, 2, 'qty'), '2');
  await figures('38,840,000', '+38,740,000원');
  // The figures showed the same before the quantity was read: the stored line is what tells.
  await eventually(async () =>
    assert.deepEqual(
      (await app.call('quotation_find', { id: 'q2' })).items.map(({ qty, amount }) => [qty, amount]),
      [
        [777, 38850000],
        [2, -10000],
      ],
    ),
  );
});

test('a unit price shows every decimal that is stored, in its row and in the comparison', async (t) => {
  const app = await openAppWith(t, {
    customers: [CUSTOMER],
    quotations: [
      quotationOf(1, { items: [line('동선', 10000, 1234.5678), line('너트', 20000, 0.0001)] }),
      quotationOf(2, {
        version: 2,
        parentQuotationId: 'q1',
        items: [line('동선', 10000, 1234.56785), line('너트', 20000, 0.00005)],
      }),
    ],
  });
  await openDetail(app, '견적 2');
  assert.deepEqual(
    [await cell(app, 1, 'unitPrice').inputValue(), await cell(app, 2, 'unitPrice').inputValue()],
    ['1,234.56785', '0.00005'],
  );
  assert.deepEqual(await textsOf(app, '.line-amount'), ['12,345,679', '1']);
  await app.sees('#qd-diff tbody', '1,234.5678 → 1,234.56785');
  await app.sees('#qd-diff tbody', '0.0001 → 0.00005');
});

test('an answer prices its line by the one amount in won, and says so when it finds none', async (t) => {
  const items = [line('포장 상자', 1, null), line('리본', 2, null)];
  const app = await openQuotation(t, {
    items,
    openQuestions: [priceQuestion('a', 0), priceQuestion('b', 1)],
  });
  const answer = async (text) => {
    await app.page.fill('.question-card input', text);
    await app.page.click('.question-card button');
  };
  await answer('1부면 충분, 단가 8만원');
  await seesToast(app, '✅ 답변 저장됨');
  await app.sees('.line-amount', '80,000');
  assert.equal((await stored(app)).items[0].unitPrice, 80000);

  app.reply(false);
  await answer('다음 주에 알려드릴게요');
  await seesToast(app, '⚠ 답변 저장됨 · 단가 미적용');
  assert.match(app.toasts.at(-1), /금액 하나를 읽을 수 없어 견적에 넣지 않았습니다\. 답변은 📚 메모: /);
  assert.equal((await stored(app)).items[1].unitPrice, null);
  assert.deepEqual(await textsOf(app, '.line-amount'), ['80,000', '—']);
});

test('editing the cost of a labour line costs it by that alone, in the row and in the summary', async (t) => {
  const labour = { costCategory: 'labor', costPrice: 50000, workHours: 10, hourlyRate: 3000 };
  const app = await openQuotation(t, { items: [line('설치', 1, 100000, labour)] });
  await app.sees('#qd-costs', '원가 50,000 원');
  await typeFigure(cell(app, 1, 'costPrice'), '60000');
  await app.sees('.line-profit', '마진 67% · 수익 40%');
  await app.sees('#qd-costs', /원가 60,000 원\s+→ 공급가액 100,000 원\s+마진 40,000 원\s+수익율 40.0%/);
  await eventually(async () => {
    const [installation] = (await stored(app)).items;
    assert.deepEqual(
      [installation.costPrice, installation.workHours, installation.hourlyRate],
      [60000, null, null],
    );
  });
});

test('a labour line costs what its row shows, before and after its hours change', async (t) => {
  // The model gave the selling rate as the hourly rate; the cost price is the owner's.
  const priced = { costCategory: 'labor', costPrice: 33000, workHours: 120, hourlyRate: 50000 };
  const byHours = { costCategory: 'labor', costPrice: null, workHours: 10, hourlyRate: 25000 };
  const app = await openQuotation(t, {
    items: [line('설치', 120, 50000, priced), line('시운전', 10, 40000, byHours)],
  });
  await app.sees(
    '#qd-costs',
    /원가 4,210,000 원\s+→ 공급가액 6,400,000 원\s+마진 2,190,000 원\s+수익율 34.2%/,
  );
  assert.deepEqual(await textsOf(app, '.line-profit'), ['마진 52% · 수익 34%', '마진 60% · 수익 38%']);
  assert.equal(await cell(app, 2, 'costPrice').getAttribute('placeholder'), '25,000');
  await saveScreenshots(app.page, 'detail-labour-costs');

  await typeFigure(cell(app, 1, 'qty'), '100');
  await typeFigure(cell(app, 2, 'qty'), '12');
  await app.sees(
    '#qd-costs',
    /원가 3,600,000 원\s+→ 공급가액 5,480,000 원\s+마진 1,880,000 원\s+수익율 34.3%/,
  );
  await eventually(async () => {
    const lines = (await stored(app)).items.map((item) => [item.qty, item.costPrice, item.workHours]);
    assert.deepEqual(lines, [
      [100, 33000, null],
      [12, 25000, null],
    ]);
  });
});

test('a price past any real one is refused in its own field, naming the line', async (t) => {
  const app = await openQuotation(t, { items: [line('설치', 1, 100000)] });
  await typeFigure(cell(app, 1, 'unitPrice'), '2000000000000000');
  const message = () => cell(app, 1, 'unitPrice').evaluate((input) => input.validationMessage);
  assert.equal(await message(), '1번 줄 「설치」: 금액이 한 줄의 한도 1,000조 원(10^15원)을 넘습니다.');
  await typeFigure(cell(app, 1, 'unitPrice'), '200000');
  assert.equal(await message(), '');
});

test('the next quotation opened takes over the fields of the lines and questions, and its edits are its own', async (t) => {
  const question = (id) => ({ ...priceQuestion(id, 0), question: `${id} 단가는?` });
  const app = await openAppWith(t, {
    quotations: [
      quotationOf(1, { items: [line('설치', 1, 100000)], openQuestions: [question('설치')] }),
      quotationOf(2, { items: [line('도색', 3, 5000)], openQuestions: [question('도색')] }),
    ],
  });
  const fields = () => app.page.$$('#qd-items input, #qd-questions input');
  await openDetail(app, '견적 1');
  const before = await fields();
  await app.page.click('#qd-back');
  await openDetail(app, '견적 2');

  const after = await fields();
  const kept = await Promise.all(
    after.map((field, index) => field.evaluate((a, b) => a === b, before[index])),
  );
  assert.deepEqual([after.length, kept.every(Boolean)], [before.length, true]);
  assert.equal(await cell(app, 1, 'name').inputValue(), '도색');
  await app.sees('#qd-questions .question-text', '도색 단가는?');
  await typeFigure(cell(app, 1, 'qty'), '4');
  await app.page.fill('#qd-questions input', '6000');
  app.reply(false);
  await app.page.press('#qd-questions input', 'Enter');
  await app.sees('#qd-meta', '공급가액 24,000 원');
  await app.page.click('#qd-back');
  const [first, second] = await Promise.all(['q1', 'q2'].map((id) => app.call('quotation_find', { id })));
  assert.deepEqual(
    [first.items[0], second.items[0]].map(({ qty, unitPrice }) => [qty, unitPrice]),
    [
      [1, 100000],
      [4, 6000],
    ],
  );
  assert.deepEqual(
    [first, second].map(({ openQuestions: [{ answered }] }) => answered),
    [false, true],
  );
});

test('an answer that ends after another quotation has opened leaves that one as it is, and typed answers stay', async (t) => {
  const question = (id, index) => ({ ...priceQuestion(id, index), question: `${id} 단가는?` });
  const items = [line('설치', 1, 100000), line('도색', 3, 5000)];
  const app = await openAppWith(t, {
    quotations: [
      quotationOf(1, { items, openQuestions: [question('a1', 0), question('a2', 1)] }),
      quotationOf(2, { items, openQuestions: [question('b1', 0), question('b2', 1)] }),
    ],
  });
  const card = (id) => app.page.locator('.question-card', { hasText: `${id} 단가는?` });
  const release = holdBack(app, 'quotation_answer_question');
  await openDetail(app, '견적 1');
  await card('a2').locator('input').fill('30');
  await card('a1').locator('input').fill('100');
  const sentFromA = await card('a1').locator('button').elementHandle();
  await sentFromA.click();

  await app.page.click('#qd-back');
  await openDetail(app, '견적 2');
  await card('b2').locator('input').fill('8');
  await card('b1').locator('input').fill('7');
  // The card's button was busy with the first quotation's answer; this one is free.
  const sentFromB = await card('b1').locator('button').elementHandle();
  await sentFromB.click();
  await eventually(() => app.callsOf('quotation_answer_question').length === 2);
  release();
  for (const button of [sentFromA, sentFromB]) await eventually(() => button.evaluate((b) => !b.disabled));

  await app.sees('#qd-title', '견적 2');
  assert.equal(await card('b2').locator('input').inputValue(), '8');
  const stored = await Promise.all(['q1', 'q2'].map((id) => app.call('quotation_find', { id })));
  assert.deepEqual(
    stored.map(({ openQuestions }) => openQuestions.map(({ answer }) => answer ?? null)),
    [
      ['100', null],
      ['7', null],
    ],
  );
  await openDetail(app, '견적 1');
  assert.equal(await card('a2').locator('input').inputValue(), '30');
});

test('a revision that ends after another quotation has opened leaves that one shown', async (t) => {
  const app = await openAppWith(t, { quotations: [quotationOf(1), quotationOf(2)] });
  app.llm.answer(draftOf({ items: [line('포장 상자', 200, 1500)] }));
  const release = holdBack(app, 'quotation_revise');
  await openDetail(app, '견적 1');
  await app.page.fill('#qd-revision', '상자를 200개로');
  const revise = await app.page.$('#qd-revise');
  await revise.click();
  await eventually(() => app.callsOf('quotation_revise').length === 1);
  await app.page.click('#qd-back');
  await openDetail(app, '견적 2');
  release();
  await eventually(() => revise.evaluate((button) => !button.disabled));
  await app.sees('#qd-title', '견적 2');
  assert.deepEqual((await app.call('quotation_list')).map(({ version }) => version).sort(), [1, 1, 2]);
});
