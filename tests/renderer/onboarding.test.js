import assert from 'node:assert/strict';
import test from 'node:test';

import { installCodex, signInFile } from '../support/codex.js';
import { eventually } from '../support/eventually.js';
import { TEST_KEY } from '../support/llm-peer.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { holdBack } from '../support/quotations.js';

const isSeen = async (app) => (await app.call('user_state_get', { key: 'seenOnboarding' })) === true;

// A build without the browser sign-in, as the tests run, offers the key unfolded.
async function chooseApiKey({ page }) {
  await page.click('#ob-use-apikey');
  await page.click('#ob-step-apikey summary');
}

async function saveKey({ page }, key) {
  await page.fill('#ob-key', key);
  await page.click('#ob-save');
}

test('is not shown when the AI is ready', async (t) => {
  const app = await openApp(t);
  assert.equal(await app.page.isVisible('#onboard-modal'), false);
  assert.equal(await isSeen(app), false);
});

test('keeps the keyboard inside, stays away once skipped, and opens again from the settings', async (t) => {
  const app = await openApp(t, { connected: false });
  await app.page.keyboard.press('Shift+Tab');
  await app.sees('#ob-skip:focus');
  await app.page.keyboard.press('Tab');
  await app.sees('#ob-close:focus');
  await app.page.keyboard.press('Enter');
  await eventually(() => isSeen(app));

  await app.restart();
  await app.page.click('#conn-chip.err');
  await app.page.click('#btn-show-onboarding');
  await app.sees('#ob-step-1');
});

test('Escape closes it as its ✕ does, and Enter held in the key field saves the key once', async (t) => {
  const app = await openApp(t, { connected: false });
  await app.sees('#onboard-modal');
  await app.page.keyboard.press('Escape');
  await eventually(() => isSeen(app));
  assert.equal(await app.page.isVisible('#onboard-modal'), false);

  await app.page.click('#conn-chip.err');
  await app.page.click('#btn-show-onboarding');
  await chooseApiKey(app);
  await app.page.fill('#ob-key', TEST_KEY);
  const release = holdBack(app, 'llm_set_key');
  for (let press = 0; press < 4; press++) await app.page.press('#ob-key', 'Enter');
  release();
  await app.sees('#conn-chip.ok', 'openai · gpt-4o-mini');
  await app.sees('#btn-show-onboarding:focus');
  assert.equal(app.callsOf('llm_set_key').length, 1);
});

test('a verified key makes OpenAI the active provider when the other one is not ready', async (t) => {
  const app = await openApp(t, {
    connected: false,
    config: { llm: { provider: 'velmont' } },
    clipboard: `키: ${TEST_KEY}`,
  });
  await chooseApiKey(app);
  app.llm.rejectedKeys.push('sk-wrong');
  await saveKey(app, 'sk-wrong');
  await app.sees('#ob-msg.status-err', '✗ ');

  await app.page.click('#ob-pickup');
  await app.sees('#conn-chip.ok', 'openai · gpt-4o-mini');
  await eventually(() => isSeen(app));
  assert.equal(await app.page.textContent('#ob-msg'), '✓ 연결 완료 (3개 모델)');
  assert.equal(await app.page.inputValue('#ob-key'), '');
  assert.equal(await app.page.isVisible('#onboard-modal'), false);
});

test("takes neither OpenRouter's key nor one that the administrator forbids", async (t) => {
  const app = await openApp(t, {
    connected: false,
    config: { llm: { allowUserKey: false } },
    clipboard: `sk-or-v1-${'a'.repeat(30)}`,
  });
  await chooseApiKey(app);
  await app.page.click('#ob-pickup');
  await app.sees('#ob-msg', '클립보드에 OpenAI 키가 없습니다.');
  await saveKey(app, TEST_KEY);
  await app.sees('#ob-msg', '저장 실패: 관리자 설정으로');
});

test('leads through installing Codex to an account, and warns about the free plan', async (t) => {
  const app = await openApp(t, { connected: false });
  const { page, home } = app;
  await page.click('#ob-codex-import');
  await page.click('#ob-codex-recheck');
  await app.sees('#ob-msg', '아직 설치되지 않았습니다.');

  installCodex(home);
  await page.click('#ob-codex-recheck');
  await app.sees('#ob-msg', /설치 확인됨 \(.*1\.2\.3\)/);
  await page.click('#ob-codex-import');
  await app.sees('#ob-msg', '을 찾을 수 없습니다.');

  home.write('.codex/auth.json', signInFile(HOSTILE_TEXT, 'Free'));
  await page.click('#ob-codex-import');
  await app.sees('#conn-chip.warn', 'Free 플랜');
  await app.sees('#ob-msg', `✓ 연결됨 (${HOSTILE_TEXT})`);
  await app.sees('#ob-msg .status-advice', 'API 쿼터가 없어');
  await assertNoInjectedMarkup(app);
});

test('takes a pasted sign-in file', async (t) => {
  const app = await openApp(t, { connected: false, clipboard: signInFile('kim@nuri.example', 'plus') });
  const { page } = app;
  await page.click('#ob-step-1 >> text=방법 B');
  await page.click('#ob-cat-copy');
  await eventually(async () =>
    (await page.evaluate(() => navigator.clipboard.readText())).startsWith('cat ~/.codex/auth.json'),
  );

  await page.fill('#ob-paste', '{');
  await page.click('#ob-paste-connect');
  await app.sees('#ob-msg.status-err', '실패: ');

  await page.click('#ob-paste-clip');
  await eventually(async () => (await page.inputValue('#ob-paste')).includes('access_token'));
  await page.click('#ob-paste-connect');
  await app.sees('#conn-chip.ok', 'openai');
  await eventually(() => isSeen(app));
  assert.equal(await page.inputValue('#ob-paste'), '');
});
