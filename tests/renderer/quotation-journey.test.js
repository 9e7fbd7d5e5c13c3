import assert from 'node:assert/strict';
import { test } from 'node:test';

import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import {
  cell,
  CUSTOMER,
  draftOf,
  line,
  openAppWith,
  priceQuestion,
  textsOf,
  typeFigure,
  translator,
  useToastAction,
} from '../support/quotations.js';

test('a request becomes a signed quotation that is still there after a restart', async (t) => {
  const app = await openAppWith(t, { customers: [{ ...CUSTOMER, language: 'ja' }] });
  const { page } = app;

  await app.goTo('new');
  await page.selectOption('#new-customer', 'c1');
  await page.fill('#new-request', '상자 100개와 스티커 200장 견적 주세요.');
  app.llm.answer(draftOf({ openQuestions: [priceQuestion('ask', 1)] }));
  await page.click('#btn-draft');
  await app.sees('.draft-tab.active', '누리상사 · 포장 상자');
  await typeFigure(cell(app, 1, 'qty'), '120');
  await app.sees('#draft-total', '공급가액 180,000 원 (VAT 별도)');

  await page.fill('#draft-questions input', '300원');
  await page.press('#draft-questions input', 'Enter');
  await app.sees('#qd-meta', '공급가액 240,000 원');
  assert.equal(await page.locator('#qd-questions input').count(), 0);
  await eventually(async () => assert.deepEqual(await app.call('draft_tab_list'), []));

  await typeFigure(cell(app, 1, 'unitPrice'), '1400');
  await page.fill('#qd-revision', '상자를 150개로 늘리고 리본을 더해 주세요.');
  app.llm.answer(
    draftOf({ items: [line('포장 상자', 150, 1400, { costPrice: 1000 }), line('리본', 10, 4080)] }),
  );
  await page.click('#qd-revise');
  await app.sees('#qd-title', '· v2');
  await app.sees('#qd-diff', '공급가액 228,000 → 250,800 · +22,800원 (10.0%)');
  assert.deepEqual(await textsOf(app, '#qd-diff tbody tr'), [
    '1 포장 상자 120 → 150 개 1,400 1,000 재료 168,000 → 210,000 변경',
    '2 리본 10 개 4,080 4,080 재료 40,800 + 추가',
    '3 스티커 200 개 300 — 재료 60,000 − 삭제',
  ]);
  app.llm.answer('수량이 늘었습니다.');
  await page.click('#qd-diff-summarize');
  await app.sees('#qd-diff-summary', '🤖 AI 요약:수량이 늘었습니다.');

  app.llm.answerAlways(translator);
  await (await app.sees('#qd-pdf-signed', '✍ 日本語 최종본 PDF')).click();
  await app.sees('.toast', 'HTML 로 저장됨');
  assert.match(app.home.read(app.driver.opened.at(-1)), /これは日本語に翻訳された文章です: 리본/);
  assert.deepEqual(await textsOf(app, '#qd-language option:checked'), ['🇯🇵 JA ✓']);

  await page.selectOption('#qd-status', 'delivered');
  await app.sees('.qs-entry.active', '📨');
  await page.click('#qd-delete');
  await app.sees('.qs-entry', 'v1');
  await useToastAction(app, '↺ 복구');
  await app.sees('.qs-entry', 'v2');

  await app.restart();
  await app.goTo('quotations');
  await app.sees('#q-total', '· 활성 2건');
  assert.deepEqual(await textsOf(app, '#q-rows td:is(:nth-child(4), :nth-child(6), :nth-child(7))'), [
    ...['v2', '250,800', '📨 전달 완료'],
    ...['v1', '228,000', '📝 초안'],
  ]);
});

test('markup that is typed, or that the model sends, shows as text', async (t) => {
  const X = HOSTILE_TEXT;
  const hostileDraft = (name) => ({
    title: X,
    summary: X,
    items: [line(X, 1, 100, { spec: name, unit: X, note: X, itemId: 'i1' }), line(name, 1, 100)],
    terms: { deliveryDate: X, paymentTerms: X, validUntil: name },
    reply: X,
    openQuestions: [{ id: X, question: X, field: X, promoteAs: X }],
  });
  const app = await openAppWith(t, {
    customers: [{ id: 'c1', name: X }],
    items: [{ id: 'i1', code: X, name: X, spec: X }],
  });
  const { page } = app;
  const showsAsText = async (...selectors) => {
    for (const selector of selectors) await app.sees(selector, X);
    await assertNoInjectedMarkup(app);
  };

  await app.goTo('new');
  await page.selectOption('#new-customer', 'c1');
  await page.fill('#new-request', X);
  app.intercept('graph_query', () => ({
    answer: X,
    edges: [{ sourceLabel: X, targetLabel: X, relation: X, tag: X }],
  }));
  await page.click('#nq-panel summary');
  await page.fill('#nq-question', X);
  await page.click('#nq-ask');
  app.llm.answer(hostileDraft(`${X}1`));
  await page.click('#btn-draft');
  await showsAsText('#draft-title', '#draft-summary', '.draft-tab', '.line-code', '.question-text');
  await showsAsText('#nq-scope', '#nq-answer', '.relation');
  assert.equal(await cell(app, 1, 'note').inputValue(), X);

  await page.click('#draft-save');
  await showsAsText('.toast', '.qs-entry');
  await app.goTo('quotations');
  await showsAsText('.history-title', '.history-customer');
  await page.click('.history-title');
  await page.fill('#qd-revision', X);
  app.llm.answer(hostileDraft(`${X}2`), X);
  await page.click('#qd-revise');
  await page.click('#qd-diff-summarize');
  await showsAsText(
    '#qd-title',
    '#qd-customer',
    '#qd-request',
    '#qd-terms',
    'table.diff',
    '#qd-diff-summary',
  );
  assert.equal(await page.inputValue('#qd-reply'), X);
});
