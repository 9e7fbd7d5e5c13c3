// The panel of OpenRouter.
import { hasOpenRouterPrefix } from '../../openai/keys.js';
import { onBusyClick } from '../../shared/dom.js';
import { html } from '../../shared/html.js';
import { OPENROUTER_KEYS_URL } from '../../shared/links.js';
import { bindPanel, loadModels, modelSelect, removeKey, saveAndVerify, say, showState } from './panel.js';

const KEY_PATTERN = /sk-or-[\w-]{20,}/;

const PANEL = {
  id: 'openrouter',
  prefix: 'or',
  texts: {
    storeFailed: '저장 실패: ',
    verifying: '키 검증 중... (/api/v1/models)',
    verifyFailed: '✗ ',
    connected: ({ models }) => `✓ 연결 성공 — ${models.length}개 모델 사용 가능`,
  },
  drawModels: modelSelect('or-model', '(모델 목록을 가져오지 못함)'),
};

const loadOpenRouterModels = () => loadModels(PANEL);
const saveAndVerifyORKey = (key) => saveAndVerify(PANEL, key);

export async function refreshOpenRouterPanel(entry) {
  if (!entry.hasAnyKey) {
    return showState(
      PANEL,
      'disconnected',
      '⚠ 아직 연결되지 않았습니다. openrouter.ai 에서 키를 발급받아 연결하세요.',
    );
  }
  showState(
    PANEL,
    'connected',
    html`✓ <strong>연결됨</strong> — OpenRouter 키가 이 PC 에 암호화되어 저장되어 있습니다`,
  );
  await loadOpenRouterModels();
}

/** The backend finds only the clipboard's first key, which may be another provider's. */
async function pickKey() {
  const { ok, key } = await window.api.llm.authFlow.pickFromClipboard();
  if (ok && hasOpenRouterPrefix(key)) return key;
  const text = await navigator.clipboard.readText().catch(() => '');
  return text.match(KEY_PATTERN)?.[0];
}

async function connectFromClipboard() {
  say(PANEL, '클립보드 확인 중...');
  const key = await pickKey();
  if (!key) return say(PANEL, '클립보드에 OpenRouter 키(sk-or-...)가 없습니다.', 'err');
  await saveAndVerifyORKey(key);
}

bindPanel(PANEL, saveAndVerifyORKey);
onBusyClick('or-open-keys', () => window.api.app.openExternal(OPENROUTER_KEYS_URL));
onBusyClick('or-pickup', connectFromClipboard);
onBusyClick('or-clear', () => removeKey(PANEL, '저장된 OpenRouter 키를 삭제합니다. 계속할까요?'));
