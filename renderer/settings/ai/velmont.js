// The panel of the maker's own LLM service.
import { onBusyClick, setVisible } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { html } from '../../shared/html.js';
import { MAKER_CONTACT_URL } from '../../shared/links.js';
import { CONFIG } from '../../shared/state.js';
import {
  bindPanel,
  hasOnlySystemKey,
  loadModels,
  modelSelect,
  removeKey,
  saveAndVerify,
  say,
  showState,
} from './panel.js';

// The maker's own keys and OpenAI-style ones; an OpenRouter key is not meant for this service.
const KEY_PATTERN = /\b(?:vn-|sk-(?!or-))[\w-]{16,}/;

const PANEL = {
  id: 'velmont',
  prefix: 'vn',
  texts: {
    storeFailed: '',
    verifying: '검증 중...',
    verifyFailed: '✗ ',
    connected: ({ models }) => `✓ 연결 성공 — ${models.length}개 모델`,
  },
  drawModels: modelSelect('vn-model', '(모델 조회 실패)'),
};

const loadVelmontModels = () => loadModels(PANEL);
const saveAndVerifyVelmont = (key) => saveAndVerify(PANEL, key);

export async function refreshVelmontPanel(entry) {
  setVisible('vn-not-ready', !CONFIG.llm.velmontReady);
  if (!CONFIG.llm.velmontReady) {
    return showState(
      PANEL,
      'not-ready',
      html`🏢 <strong>벨몬트랩스 기본 제공자</strong> — 도입 문의 후 엔드포인트가 활성화됩니다`,
    );
  }
  if (!entry.hasAnyKey) {
    return showState(PANEL, 'disconnected', '⚠ 연결 필요 — 벨몬트랩스에서 받은 라이선스 키를 입력하세요');
  }
  const state = hasOnlySystemKey(entry)
    ? html`✓ 조직 공용 키로 <strong>연결됨</strong>`
    : html`✓ <strong>연결됨</strong> — 개인 키가 이 PC 에 암호화되어 저장되어 있습니다`;
  showState(PANEL, 'connected', state);
  setVisible('vn-clear', entry.hasUserKey);
  await loadVelmontModels();
}

async function connectFromClipboard() {
  let text;
  try {
    text = await navigator.clipboard.readText();
  } catch (error) {
    return say(PANEL, `실패: ${errorText(error)}`, 'err');
  }
  const key = text.match(KEY_PATTERN)?.[0];
  if (!key) return say(PANEL, '클립보드에 키가 없습니다.', 'err');
  await saveAndVerifyVelmont(key);
}

bindPanel(PANEL, saveAndVerifyVelmont);
onBusyClick('vn-pickup', connectFromClipboard);
onBusyClick('vn-clear', () => removeKey(PANEL, '저장된 벨몬트랩스 키를 삭제합니다.'));
onBusyClick('vn-contact', () => window.api.app.openExternal(CONFIG.branding.supportUrl || MAKER_CONTACT_URL));
