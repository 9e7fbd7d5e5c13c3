import assert from 'node:assert/strict';
import test from 'node:test';

import { signInFile } from '../support/codex.js';
import { eventually } from '../support/eventually.js';
import { TEST_KEY } from '../support/llm-peer.js';
import { openApp } from '../support/open-app.js';

const ROUTER_KEY = `sk-or-v1-${'a'.repeat(30)}`;

async function openSettings(t, options) {
  const app = await openApp(t, { ...options, userState: { seenOnboarding: true, ...options?.userState } });
  await app.goTo('settings');
  await app.page.$$eval('[data-sub="ai"] details', (blocks) =>
    blocks.forEach((block) => (block.open = true)),
  );
  return app;
}

const stored = (app, key) => app.call('user_state_get', { key });
const putOnClipboard = (app, text) => app.page.evaluate((text) => navigator.clipboard.writeText(text), text);

test('shows the allowed providers with the active one chosen', async (t) => {
  const app = await openSettings(t, {
    config: { llm: { allowedProviders: ['velmont', 'other', 'openai'] } },
  });
  const { page } = app;
  assert.deepEqual(await page.locator('#active-provider option').allTextContents(), [
    '🏢 벨몬트랩스 (기본) · 미연결',
    'other · 미연결',
    'OpenAI (ChatGPT 또는 API 키) · 연결됨',
  ]);
  assert.equal(await page.inputValue('#active-provider'), 'openai');
  assert.equal(await page.isVisible('#openrouter-panel'), false);
  await app.sees('#vn-not-ready');

  await page.click('#oa-clear');
  await app.sees('#oa-verify-msg', '조직 공용 키는');
  await page.selectOption('#active-provider', 'velmont');
  await app.sees('#conn-chip.err', 'AI 연결 필요');
});

test('a model that is not listed gives way to the configured one, else to the first', async (t) => {
  const app = await openSettings(t, { userState: { openaiModel: 'retired' } });
  assert.equal(await stored(app, 'openaiModel'), 'gpt-4o-mini');

  app.llm.models = ['alpha', 'beta'];
  await app.restart();
  await app.sees('#conn-label', 'openai · alpha');

  await app.goTo('settings');
  await app.page.fill('#oa-model', 'beta');
  await app.page.press('#oa-model', 'Tab');
  await app.sees('#oa-test-msg', '모델이 저장되었습니다.');
  await app.restart();
  await app.sees('#conn-label', 'openai · beta');
});

test('connects, pings and disconnects an OpenAI key', async (t) => {
  const app = await openSettings(t, { connected: false, clipboard: ROUTER_KEY });
  const { page } = app;
  await page.click('#oa-pickup');
  await app.sees('#oa-verify-msg', '클립보드에 OpenAI 키가 없습니다.');

  app.reply(false);
  await page.fill('#oa-key', 'a password');
  await page.click('#oa-save');
  await eventually(async () => (await page.inputValue('#oa-key')) === '');
  assert.deepEqual(app.callsOf('llm_set_key'), []);

  await page.fill('#oa-key', ` ${TEST_KEY} `);
  await page.click('#oa-save');
  await app.sees('#oa-verify-msg', '✓ 연결 성공 — 3개 모델 사용 가능');
  await app.sees('#conn-chip.ok', 'gpt-4o-mini');

  app.llm.answer('pong');
  await page.click('#oa-test');
  await app.sees('#oa-test-msg', '✓ 성공 (gpt-4o-mini, ');
  app.llm.fail(429);
  await page.click('#oa-test');
  await app.sees('#oa-test-msg.status-err', '✗ ');

  await page.click('#oa-clear');
  await app.sees('#oa-verify-msg', '연결 해제됨.');
  await app.sees('#conn-chip.err');
  await app.sees('#oa-disconnected');
});

test("finds each provider's own key on the clipboard", async (t) => {
  const prepare = ({ home, llm }) =>
    home.writeConfig({ llm: { ...llm.config({ connected: false }), velmont: { baseUrl: llm.url } } });
  const app = await openSettings(t, { clipboard: TEST_KEY, prepare });
  const { page } = app;
  await putOnClipboard(app, TEST_KEY);
  await page.click('#or-pickup');
  await app.sees('#or-verify-msg', '클립보드에 OpenRouter 키(sk-or-...)가 없습니다.');

  const makerKey = `vn-${'b'.repeat(16)}`;
  await putOnClipboard(app, `${ROUTER_KEY} ${makerKey}`);
  await page.click('#or-pickup');
  await app.sees('#openrouter-state.connected');
  await page.click('#vn-pickup');
  await app.sees('#velmont-state.connected', '개인 키');
  assert.deepEqual(app.callsOf('llm_set_key'), [
    { providerId: 'openrouter', key: ROUTER_KEY },
    { providerId: 'velmont', key: makerKey },
  ]);

  app.llm.rejectedKeys.push(makerKey);
  await app.restart();
  assert.equal(await app.page.textContent('#vn-model'), '(모델 조회 실패)');
});

test('imports an account and signs out', async (t) => {
  const app = await openSettings(t, { connected: false });
  await app.sees('#oa-codex-install-hint');
  await app.page.click('#oa-codex-install');
  await eventually(() => app.driver.opened.some((url) => url.includes('codex')));
  await app.page.click('#oa-codex-import');
  await app.sees('#oa-verify-msg', '파일을 찾지 못했습니다.');

  app.home.write('.codex/auth.json', signInFile('kim@nuri.example', 'plus'));
  await app.page.click('#oa-codex-import');
  await app.sees('#oa-verify-msg', /^✓ 가져오기 완료 \(kim@nuri.example\) · 플랜: plus$/);
  await app.sees('#oa-auth-info', '로그인: kim@nuri.example');

  await (await app.sees('#oa-clear', '로그아웃')).click();
  await app.sees('#openai-state.disconnected');
  assert.equal(await app.call('llm_oauth_user_info'), null);
});

// The backend's side is played here: its listener has one fixed port, which parallel tests cannot share.
test('only the latest browser sign-in reports', async (t) => {
  const app = await openSettings(t, { connected: false, settings: { oauthClientId: 'app_test' } });
  const attempts = [];
  app.intercept('llm_chatgpt_oauth_cancel', () => null);
  app.intercept('llm_chatgpt_oauth_direct_login', () => new Promise((answer) => attempts.push(answer)));
  for (const count of [1, 2]) {
    await app.page.click('#oa-direct-login');
    await eventually(() => attempts.length === count);
  }

  attempts[0]({ ok: false, error: '취소됨' });
  await app.page.evaluate(() => window.api.app.info());
  await app.sees('#oa-direct-msg.status-progress', '브라우저가 열렸습니다');
  attempts[1]({ ok: true, info: { email: 'kim@nuri.example', chatgpt_plan_type: 'pro' } });
  await app.sees('#oa-direct-msg', '✅ 로그인 완료 (kim@nuri.example) · 플랜 pro');
  await app.sees('#oa-direct-login', '🔐 ChatGPT 로 로그인');
});

test('a build without a client id offers no browser sign-in, and lays the ways that work open', async (t) => {
  const shown = async (app) => ({
    state: await app.page.textContent('#openai-state'),
    title: await app.page.textContent('#oa-direct-title'),
    canSignIn: await app.page.isEnabled('#oa-direct-login'),
    open: await app.page.$$eval('#oa-disconnected details[open] summary', (all) =>
      all.map((s) => s.textContent),
    ),
  });
  for (const [settings, expected] of [
    [
      {},
      {
        state: '⚠ 아직 연결되지 않았습니다. 아래 codex CLI 또는 API 키로 연결하세요.',
        title: '방법 A — 앱 내장 로그인 (이 버전에서는 사용할 수 없음)',
        canSignIn: false,
        open: ['방법 B — codex CLI 사용 (Node.js + 터미널 필요)', 'API 키로 연결'],
      },
    ],
    [
      { oauthClientId: 'app_test' },
      {
        state: '⚠ 아직 연결되지 않았습니다. ChatGPT 으로 로그인 버튼을 눌러 시작하세요.',
        title: '⭐ 방법 A — 앱 내장 OAuth (권장)',
        canSignIn: true,
        open: [],
      },
    ],
  ]) {
    const app = await openApp(t, { connected: false, settings });
    await app.sees('#ob-step-1');
    assert.equal(await app.page.isVisible('#ob-use-apikey'), !settings.oauthClientId);
    await app.page.click('#ob-skip');
    await app.goTo('settings');
    await app.sees('#openai-state.disconnected');
    assert.deepEqual(await shown(app), expected);
  }
});
