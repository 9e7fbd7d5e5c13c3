// The graph's exports as a browser reads them, away from the program.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../support/browser.js';
import { Driver } from '../support/driver.js';
import { PATIENCE_MS } from '../support/eventually.js';
import { Home } from '../support/home.js';

const HOSTILE = `</script><!--<script>"'&amp;\u2028<img src=x onerror="document.title='owned'">{data}`;

const browser = await launchBrowser();
after(() => browser.close());

/** Exports the graph with the command, and gives a page in which any error fails the test. */
async function exportGraph(t, { nodes, edges }, command, args) {
  const home = new Home();
  home.writeCollection('corpusGraphNodes', nodes);
  home.writeCollection('corpusGraphEdges', edges);
  const driver = new Driver(home);
  const page = await browser.newPage();
  page.setDefaultTimeout(PATIENCE_MS);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  t.after(async () => {
    await page.close();
    await driver.stop();
    home.remove();
    assert.deepEqual(errors, []);
  });
  return { page, home, text: await driver.call(command, args) };
}

async function openMap(t, graph, scope) {
  const { page, home, text } = await exportGraph(t, graph, 'graph_export_html', { scope });
  await page.goto(pathToFileURL(home.write('map.html', text)).href);
  return page;
}

const attributes = (page, selector, name) =>
  page
    .locator(selector)
    .evaluateAll((elements, key) => elements.map((element) => element.getAttribute(key)), name);

test('the page draws one scope and shows hostile labels as text', async (t) => {
  const nodes = [
    { id: 'long', label: '가'.repeat(30), kind: 'product' },
    { id: '__proto__', label: HOSTILE, kind: 'constructor' },
    { id: 'bare' },
    { id: 'outside', label: '다른 고객', scopes: ['customer:2'] },
  ];
  const edges = [
    { sourceId: 'long', targetId: '__proto__', relation: HOSTILE, tag: 'INFERRED' },
    { sourceId: '__proto__', targetId: 'bare' },
    { sourceId: 'long', targetId: 'outside', relation: '비밀' },
  ];
  const page = await openMap(t, { nodes, edges }, 'internal');

  assert.equal(await page.textContent('#stat'), '키워드 3 · 연결 2 · scope: internal');
  assert.doesNotMatch(await page.content(), /다른 고객|비밀/);
  assert.deepEqual(await page.locator('svg text').allTextContents(), [
    HOSTILE.slice(0, 24),
    '가'.repeat(24),
    '',
  ]);
  assert.deepEqual(await attributes(page, 'circle', 'fill'), ['#94a3b8', '#34d399', '#94a3b8']);
  assert.deepEqual(await attributes(page, 'line', 'stroke-dasharray'), ['3,3', null]);

  assert.ok(await page.isHidden('#info'));
  await page.locator('circle').first().click();
  assert.ok(await page.isVisible('#info'));
  assert.deepEqual(await page.locator('#info > div').allTextContents(), [
    HOSTILE,
    'constructor',
    '→ ? ? ',
    `← ${HOSTILE} ${'가'.repeat(30)} INFERRED`,
  ]);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.title(), '지식맵 · 말랑AI');
});

test('the page counts every keyword but draws the 250 best-connected, inside the window', async (t) => {
  const nodes = Array.from({ length: 300 }, (_, n) => ({ id: `n${n}`, label: `부품 ${n}` }));
  const page = await openMap(t, { nodes, edges: [{ sourceId: 'n299', targetId: 'n298' }] }, null);

  assert.equal(await page.textContent('#stat'), '키워드 300 · 연결 1 · scope: 전체');
  const drawn = [...nodes.slice(298), ...nodes.slice(0, 248)].map((node) => node.label);
  assert.deepEqual(await page.locator('svg text').allTextContents(), drawn);
  const { width } = page.viewportSize();
  assert.ok((await attributes(page, 'circle', 'cx')).every((x) => x >= 30 && x <= width - 30));
});

test('GraphML stays well-formed whatever a label holds', async (t) => {
  const graph = {
    nodes: [{ id: '"<\u0000', label: `\u0001${HOSTILE}\uFFFF]]>` }],
    edges: [{ sourceId: '"<\u0000', targetId: '&', relation: '\u001b', tag: '<' }],
  };
  const { page, text } = await exportGraph(t, graph, 'graph_export_graphml');
  const read = await page.evaluate((xml) => {
    const parsed = new DOMParser().parseFromString(xml, 'application/xml');
    return [...parsed.querySelectorAll('parsererror, data')].map((element) => element.textContent);
  }, text);
  assert.deepEqual(read, [`${HOSTILE}]]>`, 'other', '', '<']);
});
