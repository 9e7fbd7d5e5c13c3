// A key held down in the real window, where the keyboard repeats it as a person's does.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { LlmPeer } from '../support/llm-peer.js';
import { CUSTOMER, draftOf, line, quotationOf } from '../support/quotations.js';
import { RealWindow, WINDOW_TITLE } from '../support/real-window.js';

const ANSWER_MS = 500;
const HELD_MS = 2000;

test('Enter held on 🔁 새 버전 생성 makes one version', async (t) => {
  const llm = await LlmPeer.start();
  t.after(() => llm.close());
  llm.answerAlways(async () => {
    await sleep(ANSWER_MS);
    return draftOf({ items: [line('포장 상자', 200, 1500)] });
  });
  const app = await RealWindow.create(t);
  app.home.writeConfig({ llm: llm.config() });
  app.home.writeUserState({ seenOnboarding: true, seedOptOut: true });
  app.home.writeCollection('customers', [CUSTOMER]);
  app.home.writeCollection('quotations', [quotationOf(1)]);
  await app.start();
  const { page, display } = app;

  await page.click('.nav-item[data-tab="quotations"]');
  await page.click('#q-rows tr.clickable .history-title');
  await page.type('#qd-revision', '상자만 200개로');
  await page.evaluate(() => document.getElementById('qd-revise').focus());
  await display.focused(WINDOW_TITLE);
  await display.xdotool('keydown', 'Return');
  await sleep(HELD_MS);
  await display.xdotool('keyup', 'Return');
  await page.sees('#qd-title', 'v2');

  // A second request from the new version is one more intent; any call left over from the held key came first.
  await page.type('#qd-revision', '납기를 이틀 당겨서');
  await page.click('#qd-revise');
  await page.sees('#qd-title', 'v3');
  const versions = app.home.readCollection('quotations').map(({ version }) => version);
  assert.deepEqual(versions.sort(), [1, 2, 3]);
  assert.equal(llm.completions.length, 2);
});
