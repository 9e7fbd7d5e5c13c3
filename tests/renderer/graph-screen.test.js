import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { buildReport } from '../../renderer/graph/build-report.js';
import { eventually } from '../support/eventually.js';
import { startHttpPeer } from '../support/http-peer.js';
import { collectionsOf, edge, node, printShopGraph } from '../support/knowledge-graph.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import { openAppWith, seesTexts, textsOf } from '../support/quotations.js';

const [shop, box, gold, island] = [
  node('누리상사'),
  node('단상자', 'product'),
  node(HOSTILE_TEXT, 'process'),
  node('외딴 창고', 'location'),
];
const buyer = node('김 과장', 'person', ['customer:c1']);
const SMALL_GRAPH = {
  nodes: [shop, box, gold, island, buyer],
  edges: [edge(shop, box), edge(box, gold, { tag: 'INFERRED', relation: HOSTILE_TEXT }), edge(buyer, shop)],
};

async function openScreen(t, graph, collections) {
  const app = await openAppWith(t, { ...collectionsOf(graph), ...collections });
  app.llm.answerAlways(() => `설명 ${HOSTILE_TEXT}`);
  await app.goTo('settings', 'graph');
  await app.page.click('#gr-settings-goto-graph');
  await app.sees('#gr-src-summary', '소스');
  await app.sees('#gr-viz > *');
  return app;
}

const seesCounters = (app, figures) => seesTexts(app, '.tab.active .card-value', figures.map(String));

test('counters, top keywords, picture and exports follow the scope', async (t) => {
  const app = await openScreen(t, SMALL_GRAPH);
  const { page } = app;
  await seesCounters(app, [5, 3, 2, 1]);
  await app.sees('.gr-keyword', /누리상사\s+company\s+연결 2 개/);

  await page.click('[data-scope="internal"]');
  await seesCounters(app, [4, 2, 1, 1]);
  await app.sees('#gr-viz-info', '키워드 4개 · 연결 2개 표시');
  assert.equal(await page.locator('#gr-viz line[stroke-dasharray]').count(), 1);
  assert.equal(await page.getAttribute('.km-node[data-label="외딴 창고"] circle', 'r'), '7.5');
  await assertNoInjectedMarkup(app);

  await page.click('[data-scope="public"]');
  await seesCounters(app, [0, 0, 0, 0]);
  await app.sees('#gr-viz', '지식맵 데이터 없음');
  await app.sees('#gr-topnodes', '지식맵가 비어 있습니다.');

  await page.selectOption('#gr-scope-customer', 'customer:c1');
  await page.selectOption('#gr-scope-customer', '');
  await app.sees('#gr-scope-hint', '현재: 🏪 고객사별 지식맵 — 누리상사');
  await app.sees('#gr-viz-info', '키워드 1개 · 연결 0개 표시');
  assert.equal(await page.locator('.gr-scope-btn.active').count(), 0);

  await page.click('#gr-exports summary');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#gr-export-html')]);
  assert.match(download.suggestedFilename(), /^graph-customer_c1-\d{4}-\d\d-\d\d\.html$/);
  const exported = fs.readFileSync(await download.path(), 'utf8');
  assert.deepEqual([exported.includes(buyer.label), exported.includes(island.label)], [true, false]);
});

test('a build reads the chosen sources, and the reset asks first', async (t) => {
  const app = await openScreen(t, { nodes: [] });
  const { page } = app;
  const folder = path.dirname(app.home.write('자료/공정.txt', '단상자에는 금박 공정이 들어갑니다.'));
  await app.call('corpus_index_folder', { path: folder });
  await app.call('corpus_import_text', {
    label: `📖 ${HOSTILE_TEXT}`,
    title: '팩',
    content: '내용',
    source: '',
  });
  app.llm.answerAlways(() => ({
    nodes: [box, { label: '금박', kind: 'process' }],
    edges: [{ source: '단상자', target: '금박', relation: '공정', tag: 'EXTRACTED' }],
  }));
  async function buildAfter(changeSettings) {
    await page.click('#gr-goto-settings');
    await changeSettings();
    await page.click('#gr-settings-goto-graph');
    await page.click('#gr-build');
  }

  await buildAfter(async () => {
    await page.click('#gr-src-refresh');
    await app.sees('#gr-src-list', /로컬 자료 폴더 \(1\).*1파일 · 1청크.*공유 지식팩 \(1\)/s);
    await assertNoInjectedMarkup(app);
    await page.click('#gr-src-none');
  });
  await app.sees('#gr-status', '⚠ 소스를 최소 한 개 선택하세요.');
  assert.deepEqual(app.callsOf('graph_build'), []);

  await buildAfter(async () => {
    await page.check(`.gr-source input[value="${folder}"]`);
    await page.check('#gr-deep');
  });
  await app.sees('#gr-status', '✓ 처리 1/1 · 키워드 +2 · 연결 +1 · 오류 0');
  await app.sees('#gr-src-summary', '소스 1/4개 선택됨');
  await app.sees('#gr-viz-info', '키워드 2개 · 연결 1개 표시');
  const [{ folderPaths, deep, forceRebuild }] = app.callsOf('graph_build');
  assert.deepEqual([folderPaths, deep, forceRebuild], [[folder], true, false]);

  for (const [typed, limit] of [
    ['0', 30],
    ['3', 5],
    ['900', 500],
    ['12.7', 12],
  ]) {
    await buildAfter(() => page.fill('#gr-limit', typed));
    await app.sees('#gr-status', 'ℹ 처리 0/1 · 스킵 1');
    assert.equal(app.callsOf('graph_build').at(-1).limit, limit);
  }

  app.refuse('graph_build', 'openai 인증이 없습니다.');
  await page.click('#gr-build');
  await app.sees('#gr-status', /^실패: openai 인증이 없습니다.\s💡 ⚙ 설정 탭에서 API 키를/);
  await app.sees('#gr-build:enabled', '🧠 지식맵 생성 · 업데이트');

  await page.click('#gr-back-to-settings');
  app.reply(false, true);
  await page.click('#gr-clear');
  await page.click('#gr-clear');
  await eventually(async () => (await page.textContent('#gr-nodes')) === '0');
  assert.equal(app.callsOf('graph_clear').length, 1);
});

test('the report of a build says what came of it', () => {
  const idle = { processedChunks: 0, limitUsed: 30, skipped: 0, nodesAdded: 0, edgesAdded: 0, errors: 0 };
  const failed = { errors: 2, errorSamples: ['401', '500'] };
  const figures = '키워드 +0 · 연결 +0 · 오류 2\n첫 오류: 401';
  const advice = '\n\n💡 점검: ⚙ 설정 탭에서 AI 프로바이더 인증을 확인하세요.';
  for (const [result, report] of [
    [
      { skipped: 4 },
      'ℹ 처리 0/30 · 스킵 4\n모든 청크가 이미 최신 상태입니다. 자료를 추가하거나 [전체 다시 만들기] 체크 후 실행.',
    ],
    [{ ...failed, processedChunks: 1 }, `⚠ 처리 1/30 · ${figures}`],
    [failed, `⚠ 처리 0/30 · ${figures}${advice}`],
    [{ ...failed, skipped: 4 }, `ℹ 처리 0/30 · 스킵 4 · ${figures}${advice}`],
  ]) {
    assert.equal(buildReport({ ...idle, ...result }), report);
  }
});

test('finds paths and keywords, and explains one after another', async (t) => {
  const app = await openScreen(t, SMALL_GRAPH);
  const { page } = app;
  await page.click('#gr-tools summary');
  await page.fill('#gr-path-source', ' 누리상사 ');
  for (const [target, result] of [
    ['', '두 라벨 모두 입력하세요.'],
    [gold.label, `✓ 길이 2누리상사 → 단상자 → ${gold.label}`],
    [island.label, '❌ 두 키워드 사이의 경로를 찾지 못했습니다.'],
    ['없는 말', '실패: 타겟 키워드 없음: 없는 말'],
  ]) {
    await page.fill('#gr-path-target', target);
    await page.click('#gr-path-go');
    await app.sees('#gr-path-result', result);
  }

  await page.fill('#gr-search', 'product');
  await page.press('#gr-search', 'Enter');
  await page.click('#gr-search-result .gr-keyword');
  await app.sees('#gr-explain-result', `설명 ${HOSTILE_TEXT}`);
  // The best-connected neighbour comes first, whichever way its relation points.
  assert.deepEqual(await textsOf(app, '.gr-edge-item'), [
    '←─ 거래 누리상사 EXTRACTED',
    `─→ ${HOSTILE_TEXT} ${gold.label} INFERRED`,
  ]);
  await page.click('.gr-edge-node >> nth=1');
  await app.sees('#gr-explain-result b', gold.label);
  await assertNoInjectedMarkup(app);
});

test('an imported page becomes a source of the next build', async (t) => {
  const site = await startHttpPeer(() => ({
    body: '<title>종이 안내</title><p>아트지는 코팅된 종이입니다.</p>',
  }));
  t.after(site.close);
  const app = await openScreen(t, { nodes: [] });
  await app.page.click('#gr-import summary');
  for (const [address, status, left] of [
    ['file:///etc/passwd', '실패: http/https URL 만 허용됩니다.', 'file:///etc/passwd'],
    [site.url, /^✓ "종이 안내" · \d+ B 가져옴 · 코퍼스에 청크 1 개 추가됨$/, ''],
  ]) {
    await app.page.fill('#gr-url', address);
    await app.page.click('#gr-url-go');
    await app.sees('#gr-url-status', status);
    assert.equal(await app.page.inputValue('#gr-url'), left);
  }
  await app.sees('#gr-src-summary', '소스 3개 · 전체 선택됨');
});

test('a keyword that a draft asked about opens its explanation', async (t) => {
  const app = await openAppWith(t, collectionsOf(SMALL_GRAPH));
  app.llm.answer('거래가 있습니다.', '접는 상자입니다.');
  await app.goTo('new');
  await app.page.click('#nq-panel summary');
  await app.page.fill('#nq-question', '단상자');
  await app.page.click('#nq-ask');
  await (await app.sees('.relation-node', '단상자')).click();
  await app.sees('#gr-explain-result', /단상자.*접는 상자입니다/s);
});

test('the picture of a large graph', async (t) => {
  const app = await openScreen(t, printShopGraph());
  const { page } = app;
  const viewBox = async () => (await page.getAttribute('#gr-viz svg', 'viewBox')).split(' ').map(Number);
  const shownLabels = () =>
    page.$$eval('#gr-viz .km-node:not(.crowded) text', (all) =>
      all.map((text) => text.getBoundingClientRect().toJSON()),
    );
  async function pointAt(selector) {
    await page.locator('#gr-viz').scrollIntoViewIfNeeded();
    const { x, y, width, height } = await page.locator(`#gr-viz ${selector} circle`).first().boundingBox();
    const centre = [Math.round(x + width / 2), Math.round(y + height / 2)];
    await page.mouse.move(...centre);
    return centre;
  }

  await t.test(
    'draws the best connected, with labels that cover neither each other nor the edge',
    async () => {
      await app.sees('#gr-viz-info', '키워드 288개 중 120개 · 연결 189개 표시');
      assert.equal(await page.locator('#gr-viz .km-node').count(), 120);
      assert.equal(await page.getAttribute('.km-node[data-label="누리 패키지"] circle', 'r'), '18');

      const [labels, frame] = [await shownLabels(), await page.locator('#gr-viz svg').boundingBox()];
      assert.ok(labels.length > 70, `only ${labels.length} labels`);
      // A line of text is higher than its glyphs.
      const collide = (a, b) => a.left + 2 < b.right && b.left + 2 < a.right && Math.abs(a.top - b.top) < 10;
      for (const label of labels) {
        assert.equal(labels.filter((other) => collide(label, other)).length, 1);
        assert.ok(label.left >= frame.x - 2 && label.right <= frame.x + frame.width + 2);
      }

      await pointAt('.crowded');
      await app.sees('.km-raised text', await page.getAttribute('.crowded:hover', 'data-label'));
    },
  );

  await t.test('a short drag is a click, and a longer one pans', async () => {
    async function dragBy(distance) {
      const [x, y] = await pointAt('.km-node');
      await page.mouse.down();
      await page.mouse.move(x + distance, y);
      await page.mouse.up();
      return Math.round((await viewBox())[0]);
    }
    assert.equal(await dragBy(4), 0);
    assert.equal(await page.inputValue('#gr-explain-node'), '누리 패키지');
    await page.$eval('#gr-explain-node', (input) => (input.value = ''));
    assert.equal(await dragBy(6), -6);
    assert.equal(await page.inputValue('#gr-explain-node'), '');
  });

  await t.test('zooms at the pointer and within limits, makes room, and outlasts a redraw', async () => {
    const before = await pointAt('.km-node');
    await page.mouse.wheel(0, -100);
    await app.sees('#gr-viz-zoom-level', '115%');
    const after = await pointAt('.km-node');
    assert.ok(Math.hypot(after[0] - before[0], after[1] - before[1]) < 2, `${before} went to ${after}`);

    for (let step = 0; step < 10; step++) await page.click('#gr-viz-zoom-in');
    await app.sees('#gr-viz-zoom-level', '500%');
    assert.equal((await shownLabels()).length, 120);

    const [zoomed, drawing] = [await viewBox(), await page.$('#gr-viz svg')];
    await page.click('#gr-viz-refresh');
    await drawing.waitForElementState('hidden');
    assert.deepEqual(await viewBox(), zoomed);

    await page.click('#gr-viz-zoom-reset');
    for (let step = 0; step < 6; step++) await page.click('#gr-viz-zoom-out');
    await app.sees('#gr-viz-zoom-level', /^30%/);
  });
});
