// The two screens of the assistant: the work hub of development builds, and the assistant itself.
import assert from 'node:assert/strict';
import test from 'node:test';

import { installCodex } from '../support/codex.js';
import { eventually } from '../support/eventually.js';
import { toolCalls } from '../support/llm-peer.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { saveScreenshots } from '../support/screenshots.js';
import { CUSTOMER, draftOf, openAppWith, seesTexts, textsOf } from '../support/quotations.js';

const TALK_HINT = '🎤 버튼을 눌러 말씀하세요 — 잠깐 멈추면 자동으로 실행됩니다';

/** Runs in the page: a recogniser that hears what the test says, and ends when told or after a stop. */
function installRecogniser() {
  window.recognisers = [];
  window.SpeechRecognition = class {
    start() {
      if (window.failingStart) throw new Error(window.failingStart);
      window.recognisers.push(this);
    }
    stop() {
      this.stopped = true;
      setTimeout(() => this.onend?.());
    }
  };
}

/**
 * Says `parts` to the running recogniser: all results so far as `[text, isFinal]` pairs, of which those from
 * `resultIndex` on are new, as in one result event.
 */
const hear = (app, resultIndex, ...parts) =>
  app.page.evaluate(
    ([index, given]) => {
      const results = given.map(([transcript, isFinal]) => Object.assign([{ transcript }], { isFinal }));
      window.recognisers.at(-1).onresult({ resultIndex: index, results });
    },
    [resultIndex, parts],
  );

async function openAssistant(t, options) {
  const app = await openAppWith(t, options);
  await app.goTo('jarvis');
  await app.page.evaluate(installRecogniser);
  return app;
}

const bubbles = (app) => app.page.locator('#jv-chat .bubble').allTextContents();

test('a spoken request runs after a pause, and its steps lead to the saved quotation', async (t) => {
  const app = await openAssistant(t);
  const { page } = app;
  assert.equal(await page.isVisible('.nav-item[data-tab="mcp"]'), false, 'a release build shows the hub');
  app.llm.answer(
    toolCalls(['searchCustomer', { query: HOSTILE_TEXT }]),
    toolCalls(['draftQuotation', { customerId: CUSTOMER.id, requestText: `상자 ${HOSTILE_TEXT}` }]),
    draftOf({ title: `누리상사 상자 ${HOSTILE_TEXT}` }),
    toolCalls(['saveQuotation', { draftRef: { draftId: 'draft-1' } }]),
    `저장했습니다 ${HOSTILE_TEXT}`,
  );

  await page.click('#jv-big-mic');
  await app.sees('#jv-big-mic.listening');
  await app.sees('#jv-talk-hint', '🔴 듣고 있습니다');
  await hear(app, 0, ['누리상사에 ', true], ['상자', false]);
  await app.sees('#jv-transcript.interim', '누리상사에 상자');
  await hear(app, 1, ['누리상사에 ', true], ['상자 견적 내줘', true]);
  // The save waits for the owner, with what it would write.
  const card = page.locator('.jv-approval');
  await app.sees('.jv-approval .jv-approval-head', /확인이 필요합니다 · 견적 저장/);
  assert.deepEqual(await textsOf(app, '.jv-approval dt'), ['제목', '고객사', '품목', '합계', '요청']);
  await app.sees('.jv-approval dl', /\u2068누리상사\u2069 \(기존 고객사에 새 버전\).*2개.*원 \(공급가액/s);
  await assertNoInjectedMarkup(app);
  await page.click('#jv-toggle-typing');
  await saveScreenshots(page, 'assistant-approval');
  await page.click('#jv-toggle-talk');
  await card.locator('button[data-approve="yes"]').click();
  // The status line belongs to the typing panel, which talk mode hides.
  await eventually(async () => (await page.textContent('#jv-status')) === '완료 (7단계)');
  await app.sees('.jv-approval .jv-bubble-actions', '✓ 실행했습니다');

  assert.deepEqual(await page.evaluate(() => window.recognisers.map(({ lang }) => lang)), ['ko-KR']);
  assert.deepEqual(
    app.callsOf('jarvis_run').map(({ userText }) => userText),
    ['누리상사에 상자 견적 내줘'],
  );
  const texts = await bubbles(app);
  assert.equal(texts.length, 9, texts);
  assert.equal(texts[0], '누리상사에 상자 견적 내줘');
  assert.match(texts[1], /^▶ searchCustomer/);
  assert.match(texts[5], /견적 저장/);
  assert.match(texts[7], /^✓ saveQuotation[^]*견적 열기 →$/);
  assert.equal(texts[8], `저장했습니다 ${HOSTILE_TEXT}`);
  await assertNoInjectedMarkup(app);
  await app.sees('#jv-talk-hint', TALK_HINT);
  assert.equal(await page.isVisible('#jv-transcript'), false);

  await page.click('#jv-chat >> text=견적 열기 →');
  await app.sees('#qd-title', `누리상사 상자 ${HOSTILE_TEXT}`);
});

test('talk mode can be cancelled, says why it heard nothing, and gives way to typing', async (t) => {
  const app = await openAssistant(t);
  const { page } = app;
  const hint = (text) => app.sees('#jv-talk-hint', text);
  const lastRecogniser = () => page.evaluate(() => window.recognisers.at(-1));

  await page.click('#jv-big-mic');
  await hear(app, 0, ['지워질 말', true]);
  await page.click('#jv-big-mic');
  await hint(/^🎤 버튼을 눌러 말씀하세요$/);
  assert.equal((await lastRecogniser()).stopped, true);

  await page.click('#jv-big-mic');
  await page.evaluate(() => window.recognisers.at(-1).onerror({ error: 'not-allowed' }));
  await hint('⚠ 마이크 권한이 거부되었습니다.');
  await page.click('#jv-big-mic');
  await page.evaluate(() => window.recognisers.at(-1).onerror({ error: 'network' }));
  await hint('⚠ 음성 인식 오류: network');
  await page.click('#jv-big-mic');
  await page.evaluate(() => window.recognisers.at(-1).onend());
  await hint('🎤 음성이 인식되지 않았습니다. 다시 눌러 주세요.');
  await page.evaluate(() => (window.failingStart = '장치 없음'));
  await page.click('#jv-big-mic');
  await hint('⚠ 마이크 시작 실패: 장치 없음');
  assert.equal(await page.isVisible('#jv-big-mic.listening'), false);

  await page.evaluate(() => (window.failingStart = null));
  await page.click('#jv-big-mic');
  await app.goTo('dashboard');
  assert.equal((await lastRecogniser()).stopped, true);
  assert.deepEqual(app.callsOf('jarvis_run'), []);

  // The window's web view has no recogniser at all.
  await app.goTo('jarvis');
  await page.evaluate(() => delete window.SpeechRecognition && delete window.webkitSpeechRecognition);
  await page.click('#jv-big-mic');
  await eventually(() => app.alerts.some((text) => text.includes('음성 입력을 사용할 수 없습니다')));
  await app.sees('#jv-input:focus');
  assert.equal(await page.isVisible('#jv-talk-mode'), false);
});

test('typing mode runs on Enter, pastes, clears, and shows why a run stopped', async (t) => {
  const app = await openAssistant(t);
  const { page } = app;
  await page.click('#jv-toggle-typing');
  await page.evaluate(() => navigator.clipboard.writeText('  붙여넣은 요청 '));
  await page.click('#jv-clip');
  await page.click('#jv-clip');
  await eventually(async () => (await page.inputValue('#jv-input')) === '붙여넣은 요청 붙여넣은 요청');

  await page.fill('#jv-input', '첫 줄');
  await page.press('#jv-input', 'Shift+Enter');
  await page.type('#jv-input', '둘째 줄');
  app.llm.fail(500, '과부하');
  await page.press('#jv-input', 'Enter');
  await app.sees('#jv-status', '중단: llm-error');
  assert.equal(await page.inputValue('#jv-input'), '');
  assert.deepEqual(app.callsOf('jarvis_run'), [{ userText: '첫 줄\n둘째 줄' }]);
  await app.sees('#jv-chat .bubble.err', /^AI 호출 실패 \(HTTP 500\).*과부하/);
  assert.deepEqual((await textsOf(app, '#jv-chat .bubble')).length, 2);

  app.refuse('jarvis_run', '연결 끊김');
  await page.fill('#jv-input', '다시');
  await page.click('#jv-run');
  await app.sees('#choice-modal', /zud 실행 실패.*연결 끊김/s);
  await page.keyboard.press('Escape');
  // The owner stays on the assistant, in the middle of typing.
  await app.sees('#jv-input:focus');
  assert.equal(await page.locator('#jv-chat .bubble.err', { hasText: '실행 실패: 연결 끊김' }).count(), 1);
  assert.equal(await page.inputValue('#jv-input'), '다시');
  await page.click('#jv-clear');
  await seesTexts(app, '#jv-chat > *', ['대화를 시작하려면 아래 마이크를 누르세요.']);
  assert.equal(await page.textContent('#jv-status'), '');
});

test('a card that the owner cancels tells the model so, and reads nothing', async (t) => {
  const app = await openAssistant(t);
  const { page } = app;
  await page.click('#jv-toggle-typing');
  app.llm.answer(toolCalls(['getClipboardText', {}]), '알겠습니다');
  await page.fill('#jv-input', '붙여넣은 내용으로 견적');
  await page.press('#jv-input', 'Enter');
  await app.sees('#jv-status', '확인 대기 (1건)');
  await app.sees('.jv-approval', /클립보드 읽기.*읽는 것.*보내는 곳/s);
  await page.click('.jv-approval button[data-approve="no"]');
  await app.sees('#jv-status', '완료 (2단계)');
  await app.sees('.jv-approval .jv-bubble-actions', '✗ 취소했습니다');
  await app.sees('#jv-chat .bubble.err', /getClipboardText[^]*사용자가 취소했습니다/);
  const told = app.llm.completions.at(-1).messages.at(-1);
  assert.equal(told.role, 'tool');
  assert.match(told.content, /취소/);
  assert.equal(await page.locator('.jv-approval button').count(), 0);
});

test('a card whose customer went to the trash while it waited runs nothing and asks anew', async (t) => {
  const app = await openAssistant(t);
  const { page } = app;
  await page.click('#jv-toggle-typing');
  app.llm.answer(
    toolCalls(['draftQuotation', { requestText: '상자 20개' }]),
    draftOf({ title: `${CUSTOMER.name} 상자` }),
    toolCalls(['saveQuotation', { draftRef: { draftId: 'draft-1' } }]),
    '저장했습니다',
  );
  await page.fill('#jv-input', '상자 견적 저장');
  await page.press('#jv-input', 'Enter');
  await app.sees('.jv-approval dl', /\u2068누리상사\u2069 \(기존 고객사에 새 버전\)/);
  await page.evaluate((id) => window.api.customer.softDelete(id), CUSTOMER.id);

  await page.click('.jv-approval button[data-approve="yes"]');
  await app.sees('.jv-approval >> nth=0 >> .jv-bubble-actions', '↻ 바뀐 내용으로 다시 묻습니다');
  await app.sees('#jv-chat .bubble.thinking', /기다리는 동안 내용이 바뀌어 실행하지 않았습니다/);
  await app.sees('.jv-approval >> nth=1 >> dl', /\u2068누리상사\u2069 \(새 고객사로 만듭니다\)/);
  assert.equal(app.callsOf('jarvis_decide').length, 1);
  await page.click('.jv-approval >> nth=1 >> button[data-approve="yes"]');
  await app.sees('.jv-approval >> nth=1 >> .jv-bubble-actions', '✓ 실행했습니다');
  await app.sees('#jv-status', /완료/);
});

test('the work hub shows the agents, and follows the plan that comes back', async (t) => {
  const app = await openApp(t, { settings: { isDev: true }, prepare: ({ home }) => installCodex(home) });
  const { page } = app;
  await page.click('.nav-item[data-tab="mcp"]');
  await app.sees('#mcp-codex-state', '연결 가능');
  await app.sees('#mcp-codex-detail', 'codex-cli 1.2.3 · codex');
  await app.sees('#mcp-claude-state', '미설치');

  await page.click('#mcp-run');
  await app.sees('#mcp-result', '작업 지시를 입력하세요.');
  assert.deepEqual(app.callsOf('mcp_run_instruction'), []);

  await page.fill('#mcp-input', ' 지식맵 확장만 ');
  await page.press('#mcp-input', 'Control+Enter');
  await app.sees('.nav-item.active[data-tab="graph"]');
  assert.deepEqual(app.callsOf('mcp_run_instruction'), [
    { userText: '지식맵 확장만', preferredAgent: 'auto', expandGraph: true, adjustOutputs: true },
  ]);
  await app.goTo('mcp');
  const result = await page.textContent('#mcp-result');
  assert.match(result, /^에이전트: codex\n지시: 지식맵 확장만\n지식맵: 노드 \d+개 확인, 연결 \d+개 추가\n/);
  assert.match(result, /\n\[화면 액션\]\n- switchTab → graph\n- refreshGraph\n- appendRuntimeLog\n/);
  assert.match(result, /\n\[산출물 조정\]\n- 작업 화면과 산출물 전반 조정: .+\n\n\[다음 단계\]\n- /);
  assert.ok(app.toasts.some((text) => text.includes('codex 경로로 실행 계획을 반영했습니다.')));

  app.intercept('mcp_run_instruction', async (args, proceed) => ({
    ...(await proceed()),
    uiActions: [{ type: 'switchTab', tab: 'jarvis' }],
  }));
  await page.selectOption('#mcp-agent', 'claude');
  await page.click('#mcp-run');
  await app.sees('.nav-item.active[data-tab="jarvis"]');
  assert.equal(app.callsOf('mcp_run_instruction').at(-1).preferredAgent, 'claude');

  await app.goTo('mcp');
  app.refuse('mcp_run_instruction', '막힘');
  await page.click('#mcp-run');
  await app.sees('#mcp-result', '실행 실패: 막힘');
  app.refuse('mcp_status', '확인 불가');
  await page.click('#mcp-refresh');
  await app.sees('#mcp-result', '연결 상태 확인 실패: 확인 불가');

  await page.click('.mcp-copy-btn[data-target="mcp-install-claude"]');
  await app.sees('.mcp-copy-btn[data-target="mcp-install-claude"]', '✓ 복사됨');
  assert.equal(
    await page.evaluate(() => navigator.clipboard.readText()),
    'npm install -g @anthropic-ai/claude-code',
  );
});
