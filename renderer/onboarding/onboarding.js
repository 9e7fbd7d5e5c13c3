// The modal that walks a first-time user through connecting OpenAI, by account or by API key.
import {
  bindSignInFileHelpers,
  emailSuffix,
  freePlanAdvice,
  hasBrowserSignIn,
  importPastedSignIn,
  isFreePlan,
} from '../openai/account.js';
import { pickOpenAIKey } from '../openai/keys.js';
import { announceChange } from '../shared/changes.js';
import { all, byId, onBusyClick, onEnterPress, setText, setVisible } from '../shared/dom.js';
import { isShown, refocus } from '../shared/focus.js';
import { errorText } from '../shared/format.js';
import { html } from '../shared/html.js';
import { CODEX_DOCS_URL, CODEX_INSTALL_COMMAND, NODE_DOWNLOAD_URL } from '../shared/links.js';
import { closeModal, openModal } from '../shared/modal.js';
import { CONFIG } from '../shared/state.js';
import { setStatus } from '../shared/status.js';

const STEPS = { account: 'ob-step-1', install: 'ob-step-install', apiKey: 'ob-step-apikey' };
const TIME_TO_READ_MS = 900;

const { app, llm, user } = window.api;

export async function maybeShowOnboarding() {
  const [seen, { ready }] = await Promise.all([user.get('seenOnboarding'), llm.status()]);
  if (!seen && !ready) showOnboarding();
}

export function showOnboarding() {
  setText('onboard-app-name', CONFIG.branding.appName);
  if (!hasBrowserSignIn()) showKeyPath();
  showStep(STEPS.account);
  openModal('onboard-modal', closeOnboarding);
}

/** Where the account can only come from the Codex tool, an API key is no less a way to start. */
function showKeyPath() {
  const path = byId('ob-key-path');
  path.open = true;
  setText(path.querySelector('summary'), 'API 키로 연결하기');
}

function closeOnboarding() {
  closeModal('onboard-modal');
  user.set('seenOnboarding', true);
}

function say(content, tone) {
  setStatus('ob-msg', content, tone);
  byId('ob-msg').scrollIntoView({ block: 'nearest' });
}

function showStep(shown) {
  for (const step of Object.values(STEPS)) setVisible(step, step === shown);
  say('');
  // The button that led here is hidden now and has taken the focus with it: the step starts at its first field,
  // or at the button that it proposes.
  const controls = all('input, textarea, button', shown).filter(isShown);
  const first = (selector) => controls.find((control) => control.matches(selector));
  refocus(first('input, textarea') ?? first('.primary') ?? controls[0]);
}

/** Puts the new credential to use: without this the user would be "connected" and still unable to draft. */
async function finishConnection({ stayOpen = false } = {}) {
  const { ready } = await llm.status();
  if (!ready && CONFIG.llm.allowedProviders.includes('openai')) await user.set('activeProvider', 'openai');
  if (!stayOpen) setTimeout(closeOnboarding, TIME_TO_READ_MS);
  await announceChange('providers');
}

async function importSignInFile() {
  if (!(await llm.codex.check()).installed) return showStep(STEPS.install);

  say('가져오는 중...');
  const { ok, reason, error, email, plan } = await llm.codex.importTokens();
  if (!ok) {
    const missing = html`<code>~/.codex/auth.json</code> 을 찾을 수 없습니다. 터미널에서 <code>codex login</code> 을 완료하고 다시 시도하세요.`;
    return say(reason === 'not-found' ? missing : `실패: ${error || reason}`, 'err');
  }
  say([`✓ 연결됨${emailSuffix(email)}`, isFreePlan(plan) && freePlanAdvice()], 'ok');
  await finishConnection({ stayOpen: isFreePlan(plan) });
}

async function recheckCodex() {
  const { installed, version } = await llm.codex.check();
  if (!installed) return say('아직 설치되지 않았습니다. 설치 완료 후 이 창으로 돌아오세요.', 'err');
  showStep(STEPS.account);
  say(`✓ 설치 확인됨 (${version})`, 'ok');
}

async function connectKeyFromClipboard() {
  say('클립보드 확인 중...');
  const key = await pickOpenAIKey();
  if (!key) return say('클립보드에 OpenAI 키가 없습니다.', 'err');
  await connectKey(key);
}

async function connectKey(key) {
  say('저장 및 검증 중...');
  try {
    await llm.setKey('openai', key);
  } catch (error) {
    return say(`저장 실패: ${errorText(error)}`, 'err');
  }
  const { ok, error, models } = await llm.verify('openai');
  if (!ok) return say(`✗ ${error}`, 'err');
  say(`✓ 연결 완료 (${models.length}개 모델)`, 'ok');
  byId('ob-key').value = '';
  await finishConnection();
}

const ACTIONS = {
  'ob-close': closeOnboarding,
  'ob-skip': closeOnboarding,
  'ob-codex-import': importSignInFile,
  'ob-paste-connect': async () => (await importPastedSignIn('ob-paste', 'ob-msg')) && finishConnection(),
  'ob-codex-install': async () => say((await llm.codex.openInstallTerminal()).error, 'advice'),
  'ob-codex-docs': () => app.openExternal(CODEX_DOCS_URL),
  'ob-nodejs-link': () => app.openExternal(NODE_DOWNLOAD_URL),
  'ob-codex-recheck': recheckCodex,
  'ob-use-apikey': () => showStep(STEPS.apiKey),
  'ob-back-oauth': () => showStep(STEPS.account),
  'ob-open-keys': llm.authFlow.openBrowser,
  'ob-pickup': connectKeyFromClipboard,
  'ob-save': () => {
    const key = byId('ob-key').value.trim();
    return key && connectKey(key);
  },
};

for (const [id, action] of Object.entries(ACTIONS)) {
  onBusyClick(id, async () => {
    try {
      await action();
    } catch (error) {
      say(`실패: ${errorText(error)}`, 'err');
    }
  });
}
onEnterPress('ob-key', 'ob-save');
bindSignInFileHelpers('ob');
setText('ob-install-cmd', CODEX_INSTALL_COMMAND);
