import assert from 'node:assert/strict';
import { test } from 'node:test';

import { isValueLike } from '../../renderer/maps/value-like.js';
import { eventually } from '../support/eventually.js';
import { answerMapFrom, collectionsOf, edge, node } from '../support/knowledge-graph.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import { openAppWith, seesAlert, seesTexts, textsOf } from '../support/quotations.js';
import { saveScreenshots } from '../support/screenshots.js';

const [lonely, shop, buyer, box, days, term] = [
  node('Alpha 물산'),
  node('누리상사'),
  node(HOSTILE_TEXT, 'Person'),
  node('단상자', 'product'),
  node('30일', 'delivery'),
  node('도련', 'term'),
];
const GRAPH = {
  nodes: [buyer, lonely, shop, box, days, term, node('공개 회사', 'company', ['public'])],
  edges: [
    edge(shop, box),
    edge(shop, days),
    edge(buyer, shop, { relation: HOSTILE_TEXT }),
    edge(lonely, shop, { scopes: ['public'] }),
  ],
};

async function openCompanyMap(t, graph = GRAPH) {
  const app = await openAppWith(t, collectionsOf(graph));
  app.llm.answerAlways(() => `설명 ${HOSTILE_TEXT}`);
  await app.page.evaluate(() => (localStorage.usKmViewMode = 'list'));
  await app.goTo('us', 'knowledge');
  await app.sees('#us-km-status', '키워드 ');
  return app;
}

const seesKeywords = (app, prefix, labels) =>
  seesTexts(app, `#${prefix}-km-tree .km-tree-label:visible`, labels);

test('tells values from keywords', () => {
  for (const label of [
    '4500원',
    '1,200 USD',
    '30일',
    '2 weeks',
    '영업일 3일',
    '2026-04-30',
    '15%',
    '10kg',
    '1234567890',
  ]) {
    assert.ok(isValueLike({ label }), label);
  }
  for (const label of ['1.5만원', '01012345678', '납기 영업일 3일', '10kg 상자', 'A4', ' ']) {
    assert.ok(!isValueLike({ label }), label);
  }
  assert.ok(isValueLike({ label: '계약금', kind: 'Money' }));
});

test('the tree groups, filters and unfolds the keywords', async (t) => {
  const app = await openCompanyMap(t);
  const { page } = app;
  assert.deepEqual(await textsOf(app, '#us-km-tree .km-tree-caption'), ['🏢 회사 (2)', '👤 인물 (1)']);
  await seesKeywords(app, 'us', [shop.label, lonely.label, buyer.label]);
  assert.deepEqual(await textsOf(app, '.km-tree-degree'), ['3', '0', '1']);

  // The tree is one stop of the Tab key, and the arrows walk through it.
  const tabStops = () =>
    page.$$eval('#us-km-tree *', (elements) => elements.filter((e) => e.tabIndex >= 0).length);
  const focused = () =>
    page.evaluate(() => document.activeElement.dataset.label ?? document.activeElement.className);
  assert.equal(await tabStops(), 1);
  await page.focus('#us-km-tree [tabindex="0"]');
  assert.equal(await focused(), 'km-tree-group');
  for (const key of ['ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal(await focused(), lonely.label);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'km-tree-group');
  await page.keyboard.press('ArrowLeft');
  assert.deepEqual(await textsOf(app, '#us-km-tree .km-tree-label:visible'), [buyer.label]);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('End');
  assert.equal(await focused(), buyer.label);
  assert.equal(await tabStops(), 1);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.closest('#us-km-tree')), null);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), buyer.label);
  await page.keyboard.press('Enter');
  await app.sees('#us-km-panel h3', buyer.label);

  const toggle = () => page.click('.km-tree-toggle >> nth=0');
  const explained = app.callsOf('graph_explain').length;
  app.llm.fail(500);
  await toggle();
  await app.sees('.km-tree-branch', '연결 로드 실패: ');
  await toggle();
  await seesTexts(app, '.km-tree-branch .km-relation', [
    '─→ 단상자 거래',
    '─→ 30일 거래',
    `←─ ${buyer.label} ${HOSTILE_TEXT}`,
  ]);
  await toggle();
  assert.equal(await page.isVisible('.km-tree-branch >> nth=0'), false);
  await toggle();
  assert.equal(app.callsOf('graph_explain').length, explained + 2);

  await page.click('.km-tree-branch .km-keyword >> nth=2');
  await app.sees('#us-km-panel h3', buyer.label);
  await app.sees('#us-km-panel p', `설명 ${HOSTILE_TEXT}`);
  await assertNoInjectedMarkup(app);

  await page.fill('#us-km-search', ' ALPHA ');
  await page.press('#us-km-search', 'Enter');
  await seesKeywords(app, 'us', [lonely.label]);
  assert.deepEqual(await textsOf(app, '#us-km-tree .km-tree-caption:visible'), ['🏢 회사 (2)']);
  assert.equal(app.callsOf('graph_map').length, 2);
});

test('the picture keeps values, and the panel leads through it', async (t) => {
  const app = await openCompanyMap(t);
  const { page } = app;
  await page.click('#us-km-view [data-view="graph"]');
  await app.sees('#us-km-status', '키워드 4개 · 연결 2개');

  await page.click('.km-node[data-label="누리상사"] circle');
  await app.sees('#us-km-panel h3', '누리상사');

  await page.click('#us-km-zoom-in');
  await (await app.sees('#us-km-panel .km-keyword', HOSTILE_TEXT)).click();
  const offCentre = await page.$eval('.km-node.selected', ({ dataset, ownerSVGElement: { viewBox } }) => {
    const { x, y, width, height } = viewBox.baseVal;
    return [dataset.label, Math.round(Math.hypot(x + width / 2 - dataset.x, y + height / 2 - dataset.y))];
  });
  assert.deepEqual(offCentre, [buyer.label, 0]);
  await assertNoInjectedMarkup(app);

  await page.fill('#us-km-search', '누리');
  await page.click('#us-km-search-btn');
  await app.sees('#us-km-status', '키워드 1개 · 연결 0개');

  await app.restart();
  await app.goTo('us', 'knowledge');
  await app.sees('#us-km-status', '키워드 4개 · 연결 2개');
  app.refuse('graph_map', '읽을 수 없음');
  await app.page.click('#us-km-search-btn');
  await app.sees('#us-km-viz', '지식맵 로드 실패:읽을 수 없음');
  await app.sees('#us-km-status', '오류 발생');
});

test('the kinds that were chosen are kept, and later ones start hidden', async (t) => {
  const app = await openCompanyMap(t);
  await seesTexts(app, '#us-km-kind-chips .active', ['🏢 회사 2', '🚚 납기 1', '👤 인물 1']);
  await app.page.click('#us-km-kind-none');
  await app.sees('#us-km-tree', '키워드 6개가 있지만, 표시할 종류로 고른 것에는 없습니다.');
  await app.page.click('[data-kind="product"]');
  await seesKeywords(app, 'us', [box.label]);

  await app.restart();
  answerMapFrom(app, [...GRAPH.nodes, node('박람회', 'event')]);
  await app.goTo('us', 'knowledge');
  await seesKeywords(app, 'us', [box.label]);
  await app.page.click('#us-km-kind-all');
  await app.sees('.km-tree-label', '박람회');
});

test('a view whose keywords are all hidden says what hides them and offers to show them', async (t) => {
  const hidden = [box, term, node('아트지', 'material')];
  const app = await openCompanyMap(t, { nodes: hidden, edges: [edge(box, hidden[2])] });
  const { page } = app;
  for (const [mode, host] of [
    ['tree', 'tree'],
    ['wiki', 'wiki'],
    ['graph', 'viz'],
  ]) {
    await page.click(`#us-km-view [data-view="${mode}"]`);
    await app.sees(`#us-km-${host}`, '키워드 3개가 있지만, 표시할 종류로 고른 것에는 없습니다.');
    assert.doesNotMatch(await page.textContent(`#us-km-${host}`), /지식맵이 없습니다|생성\/갱신/, mode);
    if (mode === 'tree') await saveScreenshots(page, 'company-map-hidden');
  }
  await page.fill('#us-km-search', '없는 말');
  await page.click('#us-km-search-btn');
  await app.sees('#us-km-viz', '"없는 말" 와(과) 맞는 키워드가 없습니다.');
  await page.fill('#us-km-search', '');
  await page.click('#us-km-view [data-view="tree"]');
  await page.click('#us-km-tree [data-action="show-all-kinds"]');
  await seesKeywords(app, 'us', ['단상자', '아트지', '도련']);
  await seesTexts(app, '#us-km-kind-chips .active', ['🧱 재료 1', '📦 품목 1', '📝 용어 1']);
  assert.equal(app.callsOf('graph_explain').length + app.callsOf('graph_build').length, 0);

  // Kinds first seen now start hidden; once they are chosen, only the switch of values hides them.
  answerMapFrom(app, [node('30일', 'delivery'), node('4500원', 'price')]);
  await page.click('#us-km-view [data-view="tree"]');
  await app.sees('#us-km-tree', '키워드 2개가 있지만');
  await page.click('#us-km-kind-all');
  await app.sees('#us-km-tree', '키워드 2개가 모두 가격·날짜 같은 보조 노드입니다.');
  await page.click('#us-km-tree [data-action="show-values"]');
  await app.sees('.km-tree-label', '4500원');

  answerMapFrom(app, [lonely]);
  await app.goTo('items');
  await page.click('#item-page-toggle [data-mode="kg"]');
  await app.sees('#item-km-tree', '지식맵에 키워드 1개가 있지만, 이 화면의 종류(📦 품목');
  answerMapFrom(app, []);
  await page.click('#item-km-view [data-view="graph"]');
  await app.sees('#item-km-viz', '지식맵 데이터가 없습니다.');
});

test('the first build of an empty map shows its keywords, or why there are none', async (t) => {
  const app = await openCompanyMap(t, { nodes: [] });
  await app.sees('#us-km-kind-chips', '데이터 없음');
  await app.sees('#us-km-tree', '아직 사내 지식맵이 없습니다.');
  await saveScreenshots(app.page, 'company-map-empty');
  await app.page.click('#us-km-kind-all');

  // The one chunk to read is the customer's record.
  app.llm.fail(500, '과부하');
  await app.page.click('#us-km-build-btn');
  const status = await (await app.sees('#us-km-status', /^실패: .*과부하/)).textContent();
  await seesAlert(app, `지식맵 생성 ${status}`);

  app.llm.answer({ nodes: [shop], edges: [] });
  await app.page.click('#us-km-build-btn');
  await seesKeywords(app, 'us', [shop.label]);
});

test('the chat asks the internal knowledge', async (t) => {
  const app = await openCompanyMap(t);
  const ask = async (question) => {
    await app.page.fill('#us-graph-question', question);
    await app.page.press('#us-graph-question', 'Enter');
  };
  app.llm.answer('**단상자**를 주문합니다.');
  await ask('누리상사');
  await app.sees('#us-graph-chat .bot strong', '단상자');
  await ask('엉뚱한질문');
  await app.sees('#us-graph-chat .bot', /^⚠ 직접 매칭 없음 — 일반 응답:/);
  app.llm.fail(500);
  await ask(HOSTILE_TEXT);
  await app.sees('#us-graph-chat .err', '실패: ');
  await assertNoInjectedMarkup(app);
  assert.deepEqual(app.callsOf('graph_query')[0], { question: '누리상사', scope: 'internal' });

  await app.page.click('#us-graph-chat-clear');
  await seesTexts(app, '#us-graph-chat', ['대화가 초기화되었습니다.']);
});

test('items and terms each show their own kinds, mode and zoom', async (t) => {
  const app = await openAppWith(t, collectionsOf(GRAPH));
  for (const [prefix, keyword] of [
    ['item', box],
    ['term', term],
  ]) {
    await app.goTo(`${prefix}s`);
    await app.page.click(`#${prefix}-page-toggle [data-mode="kg"]`);
    await seesKeywords(app, prefix, [keyword.label]);
    await app.page.click(`#${prefix}-km-view [data-view="graph"]`);
    await seesTexts(app, `#${prefix}-km-status`, ['키워드 1개 · 연결 0개']);
    await app.page.click(`#${prefix}-km-zoom-in`);
    await app.sees(`#${prefix}-km-zoom-level`, '125%');

    app.llm.answer(`${prefix} 답변`);
    await app.page.fill(`#${prefix}-km-question`, keyword.label);
    await app.page.click(`#${prefix}-km-ask`);
    await app.sees(`#${prefix}-km-chat .bot`, `${prefix} 답변`);
  }
});

test('the map of a customer shows that customer only', async (t) => {
  const customers = ['가람', '나래'].map((name) => ({ id: name, name }));
  const nodes = customers.flatMap(({ id }) =>
    [...'ABCDEF'].map((letter) => node(`${id} ${letter}`, 'product', [`customer:${id}`])),
  );
  const app = await openAppWith(t, { customers, ...collectionsOf({ nodes }) });
  const { page } = app;
  async function switchTo(name) {
    if (await page.isVisible('#cust-back')) await page.click('#cust-back');
    await (await app.sees('.cust-card', name)).click();
    await app.sees('#cust-km-scope', `· ${name}`);
  }
  await app.goTo('customers');

  await t.test('the toolbar acts once, on the open customer, who keeps the mode', async () => {
    await switchTo('가람');
    await page.click('#cust-km-view [data-view="tree"]');
    await switchTo('나래');
    await app.sees('#cust-km-tree', '나래 A');
    app.calls.length = 0;
    await page.click('#cust-km-view [data-view="graph"]');
    await app.sees('#cust-km-viz', '나래 A');
    assert.deepEqual(app.callsOf('graph_map'), [
      { search: '', kinds: null, offset: 0, limit: 120, scope: 'customer:나래' },
    ]);
    await switchTo('가람');
    await app.sees('#cust-km-tree', '가람 A');
  });

  await t.test('late answers about the one before reach neither panel, wiki nor cache', async () => {
    const late = [];
    app.intercept('graph_explain', async ({ node: label }) => {
      if (label.startsWith('가람')) await new Promise((release) => late.push(release));
      return { explanation: `${label} 설명` };
    });
    await page.click('#cust-km-tree .km-tree-label');
    await page.click('#cust-km-view [data-view="wiki"]');
    await eventually(() => late.length === 1 + 5);

    await switchTo('나래');
    await page.click('#cust-km-view [data-view="wiki"]');
    await app.sees('#cust-km-status', /^키워드 6개 중 5개$/);
    for (const release of late) release();
    await page.click('#cust-km-search-btn');
    await app.sees('#cust-km-status', '키워드 6개 중 5개 (캐시)');
    assert.doesNotMatch(await page.textContent('#cust-km-wiki'), /가람/);
    assert.match(await page.textContent('#cust-km-panel'), /^키워드를 클릭하면/);
    assert.equal(late.length, 1 + 5);
  });
});
