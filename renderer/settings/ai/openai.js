// The panel of OpenAI, which takes an account or an API key.
import { hasBrowserSignIn } from '../../openai/account.js';
import { hasOpenAIPrefix, pickOpenAIKey } from '../../openai/keys.js';
import { byId, onBusyClick, setText } from '../../shared/dom.js';
import { html, options, render } from '../../shared/html.js';
import { clearStatus } from '../../shared/status.js';
import { refreshInstallHint, showSignInAvailability } from './openai-sign-in.js';
import {
  bindPanel,
  currentEntry,
  hasOnlySystemKey,
  loadModels,
  removeKey,
  reportDisconnected,
  saveAndVerify,
  say,
  showState,
} from './panel.js';

const SYSTEM_KEY_NOTE = '(현재 조직 공용 키가 설정되어 있어, 이 PC 인증은 선택 사항입니다.)';
const NO_KEY_ON_CLIPBOARD =
  '클립보드에 OpenAI 키가 없습니다. 브라우저에서 키를 복사한 뒤 다시 시도하세요. (또는 아래 "직접 붙여넣기")';

const { llm } = window.api;

const PANEL = {
  id: 'openai',
  prefix: 'oa',
  texts: {
    storeFailed: '저장 실패: ',
    verifying: '키 검증 중... (/v1/models 호출)',
    verifyFailed: '✗ 검증 실패: ',
    connected: ({ models, latencyMs }) => `✓ 연결 성공 — ${models.length}개 모델 사용 가능 (${latencyMs}ms)`,
  },
  drawModels(ids, chosen) {
    render(byId('oa-models-list'), options((ids ?? []).map((id) => [id, id])));
    byId('oa-model').value = chosen ?? '';
    setText('oa-model-label', ids ? '사용 모델' : '사용 모델 (모델 목록을 가져오지 못함)');
  },
};

const loadOpenAIModels = () => loadModels(PANEL);

export async function refreshOpenAIPanel(entry) {
  setText('sys-key-note', entry.hasSystemKey ? SYSTEM_KEY_NOTE : '');
  // Looking for the tool starts other programs, which is not worth holding up the boot for.
  refreshInstallHint();
  showSignInAvailability();
  if (!entry.hasAnyKey) {
    const start = hasBrowserSignIn()
      ? html`<strong>ChatGPT 으로 로그인</strong> 버튼을 눌러 시작하세요.`
      : html`아래 <strong>codex CLI</strong> 또는 <strong>API 키</strong>로 연결하세요.`;
    return showState(PANEL, 'disconnected', html`⚠ 아직 연결되지 않았습니다. ${start}`);
  }
  showState(PANEL, 'connected', connectedState(entry));
  setText('oa-clear', entry.hasOAuth ? '로그아웃' : '연결 해제');
  const account = entry.hasOAuth ? await llm.oauth.userInfo() : null;
  setText('oa-auth-info', account?.email ? `로그인: ${account.email}` : '');
  await loadOpenAIModels();
}

function connectedState(entry) {
  if (entry.hasOAuth) return html`✓ <strong>ChatGPT 계정</strong>으로 로그인됨`;
  if (hasOnlySystemKey(entry)) return html`✓ 조직 공용 키로 <strong>연결됨</strong>`;
  return html`✓ <strong>API 키</strong> 로 연결됨`;
}

async function saveAndVerifyKey(key) {
  if (hasOpenAIPrefix(key) || confirm('OpenAI 키는 보통 "sk-" 로 시작합니다. 이대로 진행할까요?')) {
    await saveAndVerify(PANEL, key);
  }
}

async function doPickupAndConnect() {
  say(PANEL, '클립보드 확인 중...');
  const key = await pickOpenAIKey();
  if (!key) return say(PANEL, NO_KEY_ON_CLIPBOARD, 'err');
  await saveAndVerifyKey(key);
}

async function disconnect() {
  const { hasOAuth } = await currentEntry(PANEL);
  if (!hasOAuth) return removeKey(PANEL, '저장된 OpenAI 키를 삭제합니다. 계속할까요?');
  if (!confirm('ChatGPT 계정에서 로그아웃합니다. 계속할까요?')) return;
  await llm.oauth.signOut();
  clearStatus('oa-direct-msg');
  await reportDisconnected(PANEL);
}

bindPanel(PANEL, saveAndVerifyKey);
onBusyClick('oa-open-keys', () => llm.authFlow.openBrowser());
onBusyClick('oa-pickup', doPickupAndConnect);
onBusyClick('oa-clear', disconnect);
