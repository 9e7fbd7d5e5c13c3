import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { eventually } from '../support/eventually.js';
import { printShopGraph, writeGraph } from '../support/knowledge-graph.js';
import { DIALOG_TITLE, RealWindow } from '../support/real-window.js';

const SAVE_TITLE = '파일 저장';
const FAILURE = /a download failed/;

test('the graph is saved through the native dialog', async (t) => {
  const app = await RealWindow.create(t);
  const { home, display } = app;
  const graph = printShopGraph();
  const documents = path.join(home.path, 'Documents');
  fs.mkdirSync(documents);
  home.writeUserState({ seenOnboarding: true });
  writeGraph(home, graph);
  const { page } = await app.start();
  await page.click('.nav-item[data-tab="settings"]');
  await page.click('.sub-item[data-sub="graph"]');
  await page.click('#gr-settings-goto-graph');
  await page.sees('#gr-viz .km-node');
  await page.click('#gr-exports summary');

  const saved = (name) => fs.readdirSync(documents).find((file) => name.test(file));
  const { label } = graph.nodes[0];

  await t.test('each format arrives whole under its suggested name', async () => {
    for (const [format, isWhole] of [
      ['json', (text) => JSON.parse(text).nodes.length === graph.nodes.length],
      ['graphml', (text) => text.trimEnd().endsWith('</graphml>')],
      ['html', (text) => text.trimEnd().endsWith('</html>')],
    ]) {
      await page.click(`#gr-export-${format}`);
      await display.answer(SAVE_TITLE, 'Return');
      const name = new RegExp(String.raw`^graph-\d{4}-\d\d-\d\d\.${format}$`);
      await eventually(() => {
        const text = home.read(path.join(documents, saved(name)));
        return isWhole(text) && text.includes(label);
      });
    }
  });

  await t.test('cancelling saves nothing, and a slow answer still saves', async () => {
    await page.click('#gr-export-json');
    await display.answer(SAVE_TITLE, 'Escape');

    await page.evaluate(() => {
      const revoke = URL.revokeObjectURL;
      URL.revokeObjectURL = (address) => (window.released = !revoke(address) && address);
      const create = URL.createObjectURL;
      URL.createObjectURL = (blob) => (window.offered = create(blob));
    });
    await page.click('#gr-export-json');
    await eventually(() =>
      page.evaluate(() => Boolean(window.offered) && window.released === window.offered),
    );
    await display.answer(SAVE_TITLE, 'Return', 'late 100% #1.json');
    await eventually(() => assert.ok(JSON.parse(home.read('Documents/late 100% #1.json')).edges));
    assert.equal(fs.readdirSync(documents).length, 4);
    assert.doesNotMatch(app.trace, FAILURE);
  });

  await t.test('a place that cannot be written is reported', async () => {
    await page.click('#gr-export-json');
    await display.answer(SAVE_TITLE, 'Return', '/proc/graph.json');
    await eventually(() => FAILURE.test(app.trace));
    await display.answer(DIALOG_TITLE, 'Return');
  });

  assert.doesNotMatch(app.trace, /CRITICAL/);
});
