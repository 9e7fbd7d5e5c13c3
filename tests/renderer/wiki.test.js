import assert from 'node:assert/strict';
import { test } from 'node:test';

import { splitAtLinks } from '../../renderer/maps/wiki-links.js';
import { accessibilityFaults } from '../support/accessibility.js';
import { eventually } from '../support/eventually.js';
import { collectionsOf, edge, node } from '../support/knowledge-graph.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT } from '../support/open-app.js';
import { freezeTimers, openAppWith, seesTexts, textsOf } from '../support/quotations.js';

async function openWiki(t, graph, prepare) {
  const app = await openAppWith(t, collectionsOf(graph));
  app.llm.answerAlways(() => '설명입니다.');
  prepare(app);
  await app.goTo('us', 'knowledge');
  await app.page.click('#us-km-view [data-view="wiki"]');
  return app;
}

test('finds the links in an article', () => {
  const related = ['친환경 단상자', '친환경 단상자 소형', 'C++ Lab', 'Carton', '금박'];
  for (const [text, linked] of [
    ['친환경 단상자를 금박으로', '<친환경 단상자>를 금박으로'],
    ['친환경 단상자 소형은', '<친환경 단상자 소형>은'],
    ['[[새 친환경 단상자]]와 [[금박]]', '<새 친환경 단상자>와 <금박>'],
    ['Cartons, Carton은 C++ Lab', 'Cartons, <Carton>은 <C++ Lab>'],
  ]) {
    const parts = splitAtLinks(text, related).map((part) => (part.label ? `<${part.label}>` : part));
    assert.equal(parts.join(''), linked);
  }
});

test('articles are written a page of five at a time and kept until the inputs change', async (t) => {
  const nodes = [...Array.from({ length: 12 }, (_, index) => node(`회사 ${index}`)), node('4500원')];
  const waiting = [];
  const app = await openWiki(t, { nodes, edges: [edge(nodes[11], nodes[12])] }, (opened) =>
    opened.intercept('graph_explain', async ({ node: label }, proceed) => {
      await new Promise((release) => waiting.push(release));
      if (label === '회사 3') throw new Error('과부하');
      return proceed();
    }),
  );
  const { page } = app;
  await app.sees('.km-wiki-count', '0 / 5');
  for (const [done, batch] of [
    [0, 5],
    [5, 5],
    [10, 2],
  ]) {
    if (done > 0) await (await app.sees('.km-wiki-more', `다음 글 ${batch}개`)).click();
    await eventually(() => waiting.length === batch);
    assert.equal(await page.locator('#us-km-wiki article').count(), done);
    for (const release of waiting.splice(0)) release();
    await app.sees('#us-km-status', `키워드 13개 중 ${done + batch}개`);
  }
  // The value is never written while the switch hides it, and leaves no page to ask for.
  assert.equal(await page.locator('.km-wiki-more').count(), 0);
  assert.equal((await textsOf(app, '#us-km-wiki h3'))[0], '🏢 회사 11 1 연결');

  await app.goTo('us', 'knowledge');
  await app.sees('#us-km-status', '키워드 13개 중 12개 (캐시)');
  await app.sees('#km-wiki-회사_3', /⚠ 재시도 필요\s+\(설명 fetch 실패\)/);
  assert.equal(app.callsOf('graph_explain').length, 12);

  app.intercept('graph_explain', (_, proceed) => proceed());
  await page.click('.km-wiki-regenerate');
  await app.sees('#km-wiki-회사_3', '설명입니다.');
  await page.click('.km-wiki-values');
  await app.sees('#us-km-wiki article[data-title="4500원"]');

  await page.evaluate(() => (sessionStorage.usKmWikiCache = '[{"label": 1}]'));
  await page.click('#us-km-search-btn');
  await eventually(() => app.callsOf('graph_explain').length === 12 + 5 + 5 + 5);
  await page.fill('#us-km-search', '회사 1');
  await page.click('#us-km-search-btn');
  await app.sees('#us-km-status', /^키워드 3개$/);
});

test('a link leads to its article, or else to the panel', async (t) => {
  const [lab, hostile, box] = [node('R&D 센터'), node(HOSTILE_TEXT), node('무광 단상자', 'product')];
  const edges = [edge(hostile, lab, { relation: HOSTILE_TEXT }), edge(hostile, box)];
  const app = await openWiki(t, { nodes: [lab, hostile, box], edges }, ({ llm }) =>
    llm.answerAlways(() => `[[R&D 센터]]에서\n${HOSTILE_TEXT}\n\n만듭니다.`),
  );
  await app.sees('#us-km-status', '키워드 2개');
  await seesTexts(app, '.km-wiki-relations', [
    `→ 연관 (2): R&D 센터 (${HOSTILE_TEXT}) · 무광 단상자 (거래)`,
    `← 참조 (1): ${HOSTILE_TEXT} (${HOSTILE_TEXT})`,
  ]);
  await seesTexts(app, '#km-wiki-R_D_센터 p', [`R&D 센터에서 ${HOSTILE_TEXT}`, '만듭니다.']);
  // A link within a paragraph must not be told by its colour alone, and the articles' headings must follow
  // the screen's, in both themes.
  for (const theme of ['dark', 'light']) {
    await app.page.evaluate(
      (light) => document.body.classList.toggle('theme-light', light),
      theme === 'light',
    );
    assert.deepEqual(await accessibilityFaults(app.page), [], theme);
  }

  await freezeTimers(app);
  await app.page.click('.km-wiki-link[data-label="R_D_센터"] >> nth=0');
  await app.sees('#km-wiki-R_D_센터.highlighted');
  await app.page.click('.km-wiki-link[data-label="무광_단상자"]');
  await app.sees('#us-km-panel h3', '무광 단상자');
  await assertNoInjectedMarkup(app);
});

test('a fact stated by many edges is shown once in the wiki, the tree and the picture', async (t) => {
  const [site, work] = [node('누리 물류센터'), node('구축', 'event')];
  // One edge for each version of the quotation that the build read.
  const edges = ['v1', 'v2', 'v3'].map((version) => edge(site, work, { id: version, relation: '관련' }));
  const app = await openWiki(t, { nodes: [site, work], edges }, () => {});
  await app.page.click('#us-km-kind-all');
  await seesTexts(app, '#us-km-wiki .km-wiki-relations', [
    '→ 연관 (1): 구축 (관련)',
    '← 참조 (1): 누리 물류센터 (관련)',
  ]);
  assert.deepEqual(await textsOf(app, '#us-km-wiki h3 .pill'), ['1 연결', '1 연결']);

  await app.page.click('#us-km-view [data-view="tree"]');
  await seesTexts(app, '.km-tree-degree', ['1', '1']);
  await app.page.click(`.km-tree-row:has-text("${site.label}") .km-tree-toggle`);
  await seesTexts(app, '.km-tree-branch .km-relation', ['─→ 구축 관련']);
  await app.page.click('#us-km-view [data-view="graph"]');
  await app.sees('#us-km-status', '키워드 2개 · 연결 1개');
  // The status comes a frame before the picture, which draws all its lines at once.
  const lines = app.page.locator('#us-km-viz line');
  await eventually(async () => (await lines.count()) > 0);
  assert.equal(await lines.count(), 1);
});
