// What happens before and after an AI action, seen through the draft button.
import assert from 'node:assert/strict';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { TEST_KEY } from '../support/llm-peer.js';
import { openApp } from '../support/open-app.js';
import { choose } from '../support/quotations.js';

async function askForDraft(app) {
  await app.goTo('new');
  await app.page.fill('#new-request', '상자 100개 견적 부탁드립니다.');
  await app.page.click('#btn-draft');
}

test('without a connection the user is led to the settings and nothing is sent', async (t) => {
  const app = await openApp(t, { connected: false, userState: { seenOnboarding: true } });
  await app.goTo('settings', 'update');
  await askForDraft(app);
  await app.sees('#provider-picker');
  assert.match(app.questions[0], /^AI 가 연결되어 있지 않습니다\./);
  assert.deepEqual(app.callsOf('quotation_draft'), []);
});

test('a failure keeps the owner on the draft, and offers the settings and another provider once one is connected', async (t) => {
  const app = await openApp(t);
  const { page } = app;
  await askForDraft(app);
  await app.sees('#choice-modal', /초안 생성 실패.+설정 탭에서 다른 제공자를 연결해보세요\./s);
  await app.sees('#choice-modal .primary:focus', '설정 탭으로 이동');
  await page.keyboard.press('Escape');
  await app.sees('#btn-draft:focus');
  assert.equal(await page.getAttribute('.nav-item.active', 'data-tab'), 'new');
  await askForDraft(app);
  await app.sees('#choice-modal .primary:focus', '설정 탭으로 이동');
  await page.keyboard.press('Enter');
  await app.sees('#provider-picker');
  assert.deepEqual(app.alerts, []);

  await app.call('llm_set_key', { providerId: 'openrouter', key: TEST_KEY });
  await askForDraft(app);
  await choose(app, 'openrouter 로 전환');
  await eventually(() => /^제공자를 openrouter 으로 바꿨습니다\./.test(app.alerts[0]));
  await app.sees('#conn-chip.ok', 'openrouter · ');
  assert.equal(await app.page.inputValue('#active-provider'), 'openrouter');

  // Escape leaves the owner where they were, and changes nothing.
  await askForDraft(app);
  await app.sees('#choice-modal', '다른 제공자(openai)로 전환해서 다시 시도할까요?');
  await app.page.keyboard.press('Escape');
  await app.sees('#btn-draft:focus');
  assert.equal(await app.page.inputValue('#active-provider'), 'openrouter');
  assert.equal(app.alerts.length, 1);
});
