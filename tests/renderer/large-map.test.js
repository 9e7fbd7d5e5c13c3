import assert from 'node:assert/strict';
import { test } from 'node:test';

import { RING_LOOK, ringPlaces } from '../../renderer/maps/rings.js';
import { collectionsOf, edge, node } from '../support/knowledge-graph.js';
import { openAppWith } from '../support/quotations.js';

// More keywords than any view lists, and a hub with more relations than a page holds.
const hub = node('누리 본사');
const others = Array.from({ length: 600 }, (_, index) => node(`거래처 ${index}`));
const LARGE_GRAPH = {
  nodes: [...others, hub],
  edges: [
    ...others.slice(0, 100).map((other) => edge(hub, other)),
    ...others.slice(100, 400).map((other, index) => edge(other, others[101 + index], { relation: '소개' })),
  ],
};

/** Fails the test at its end if the page asked for the whole graph, which only an export may do. */
async function openLargeMap(t) {
  const app = await openAppWith(t, collectionsOf(LARGE_GRAPH));
  app.llm.answerAlways(() => '설명입니다.');
  t.after(() => assert.deepEqual(app.callsOf('graph_export_json'), [], 'the page asked for the whole graph'));
  return app;
}

/** The circles of a keyword's neighbours, none of which may cover another. */
async function assertNeighboursApart(app, host, count) {
  const circles = await app.page.$$eval(`${host} .km-neighbour circle`, (all) =>
    all.map((circle) => circle.getBoundingClientRect().toJSON()),
  );
  assert.equal(circles.length, count);
  for (const [index, a] of circles.entries()) {
    for (const b of circles.slice(index + 1)) {
      const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.ok(apart, `${JSON.stringify(a)} covers ${JSON.stringify(b)}`);
    }
  }
}

test('neighbours on rings never cover each other or their captions, however many', () => {
  const { captionWidth, gap } = RING_LOOK;
  for (const count of [1, 2, 24, 100, 1000]) {
    const { places, extent } = ringPlaces(count);
    assert.equal(places.length, count);
    for (const [index, a] of places.entries()) {
      assert.ok(Math.hypot(a.x, a.y) < extent);
      for (const b of places.slice(index + 1)) {
        assert.ok(Math.hypot(a.x - b.x, a.y - b.y) > captionWidth + gap - 1e-9, `${count}`);
      }
    }
  }
});

test('every view of a large map asks for what it draws and says how much that is', async (t) => {
  const app = await openLargeMap(t);
  const { page } = app;

  await t.test('the screen draws the best connected and finds and opens a keyword', async () => {
    await app.goTo('settings', 'graph');
    await page.click('#gr-settings-goto-graph');
    await app.sees('#gr-viz-info', /^키워드 601개 중 120개 · 연결 \d+개 표시$/);
    assert.equal(await page.locator('#gr-viz .km-node').count(), 120);

    await page.click('#gr-tools summary');
    await page.fill('#gr-search', '본사');
    await page.press('#gr-search', 'Enter');
    await page.click('#gr-search-result .gr-keyword');
    await app.sees('#gr-explain-result .km-neighbours-pager', '연결 100개 중 1–24');
    await assertNeighboursApart(app, '#gr-explain-result', 24);
    await app.sees('#gr-explain-result', '설명입니다.');
    await page.click('#gr-explain-result [data-neighbours="1"]');
    await app.sees('#gr-explain-result .km-neighbours-pager', '연결 100개 중 25–48');
    await assertNeighboursApart(app, '#gr-explain-result', 24);
  });

  await t.test('the company map lists, draws, opens and writes a page at a time', async () => {
    await app.goTo('us', 'knowledge');
    await page.click('#us-km-view [data-view="tree"]');
    await app.sees('#us-km-status', '키워드 601개 중 500개');
    await page.fill('#us-km-search', '거래처 59');
    await page.click('#us-km-view [data-view="graph"]');
    await app.sees('#us-km-status', /^키워드 11개 · 연결 \d+개$/);

    await page.fill('#us-km-search', '');
    await page.click('#us-km-search-btn');
    await app.sees('#us-km-status', /^키워드 601개 중 120개 · 연결 \d+개$/);
    // The screen's own picture, hidden now, draws the same keyword.
    await page.click('#us-km-viz .km-node[data-label="누리 본사"] circle');
    await app.sees('#us-km-panel .km-neighbours-pager', '연결 100개 중 1–24');
    await assertNeighboursApart(app, '#us-km-panel', 24);
    await page.click('#us-km-panel .km-neighbour >> nth=0');
    await app.sees('#us-km-panel h3', /^거래처 \d+ company$/);

    await page.click('#us-km-view [data-view="wiki"]');
    await app.sees('#us-km-status', '키워드 601개 중 5개');
    await app.sees('#us-km-wiki .km-wiki-relations >> nth=0', /→ 연관 \(40 \/ 100\): 거래처 0 /);
    await page.click('#us-km-wiki .km-wiki-more');
    await app.sees('#us-km-status', '키워드 601개 중 10개');
  });
});
