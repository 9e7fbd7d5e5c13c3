// What the lists say when the backend cannot read their files, and what the removal of the sample data says.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { openApp } from '../support/open-app.js';
import { saveScreenshots } from '../support/screenshots.js';

/** The place of each list's "there is nothing here", and what fetches it. */
const LISTS = [
  ['customers', 'customers', '#cust-list'],
  ['items', 'items', '#items-list'],
  ['terms', 'terms', '#terms-list'],
  ['quotations', 'quotations', '#q-rows'],
];

async function expectEveryListToSay(app, why, screenshot) {
  for (const [screen, , place] of LISTS) {
    await app.goTo(screen);
    await app.sees(`${place} .load-error`, why);
    if (screen !== 'terms') await saveScreenshots(app.page, `${screenshot}-${screen}`);
  }
  await app.sees('#qs-list .load-error', why);
}

test('a list whose file cannot be read says so in place of its empty-state message', async (t) => {
  const prepare = (app) => {
    for (const [, collection] of LISTS) {
      fs.mkdirSync(path.dirname(app.home.collectionFile(collection)), { recursive: true });
      fs.writeFileSync(app.home.collectionFile(collection), '');
      fs.truncateSync(app.home.collectionFile(collection), 30 * 2 ** 30);
    }
  };
  const app = await openApp(t, { sampleData: false, prepare });
  await expectEveryListToSay(
    app,
    /\.json 파일을 읽을 수 없습니다: 파일이 너무 큽니다 \(최대 512MiB\)$/,
    'unreadable',
  );
  assert.equal(await app.page.locator('text=고객사가 없습니다.').count(), 0);
  assert.equal(fs.statSync(app.home.collectionFile('customers')).size, 30 * 2 ** 30);
});

test('a data folder out of reach is named, with its cause, on every list', async (t) => {
  let folder;
  const prepare = (app) => {
    folder = path.join(app.home.localFolder, 'data');
    fs.mkdirSync(app.home.localFolder, { recursive: true });
    fs.symlinkSync(path.join(app.home.path, 'unmounted/data'), folder);
  };
  const app = await openApp(t, { sampleData: false, prepare });
  const why = `저장소가 초기화되지 않았습니다: ${folder}: File exists (os error 17)`;
  await expectEveryListToSay(app, why, 'unreachable');
});

test('removing the samples keeps a sample customer that the owner’s quotation names, and says so', async (t) => {
  const app = await openApp(t);
  const [customer] = (await app.call('customer_list')).filter(({ name }) => name === '누리패키지');
  const quotations = JSON.parse(app.home.read(app.home.collectionFile('quotations')));
  app.home.writeCollection('quotations', [
    ...quotations,
    { id: 'own', customerId: customer.id, title: '재주문' },
  ]);
  await app.restart();

  await app.goTo('settings', 'advanced');
  await app.page.click('.adv-panel > summary:has-text("데이터 관리")');
  await app.page.click('#btn-seed-remove');
  await app.sees(
    '#seed-msg.status-ok',
    '✓ 18개 항목 삭제 · 샘플 고객사 1곳은 직접 만든 견적서가 쓰고 있어 남겨 두었습니다',
  );
  await saveScreenshots(app.page, 'seed-kept');
  assert.deepEqual(
    (await app.call('customer_list')).map(({ name }) => name),
    ['누리패키지'],
  );

  app.refuse('seed_remove', 'No space left on device (os error 28)');
  await app.page.click('#btn-seed-remove');
  await app.sees('#seed-msg.status-err', '샘플 삭제 실패: No space left on device (os error 28)');
});
