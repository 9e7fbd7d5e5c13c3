// The OpenAI panel's three ways to an account: the browser, the Codex tool's sign-in file, and its pasted text.
import {
  bindSignInFileHelpers,
  emailSuffix,
  freePlanAdvice,
  hasBrowserSignIn,
  importPastedSignIn,
  isFreePlan,
} from '../../openai/account.js';
import { announceChange } from '../../shared/changes.js';
import { all, byId, onBusyClick, onClick, setText, setVisible } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { html } from '../../shared/html.js';
import { CODEX_DOCS_URL, CODEX_INSTALL_COMMAND } from '../../shared/links.js';
import { setStatus } from '../../shared/status.js';

const STATUS_LINE = 'oa-verify-msg';
const PORT_RELEASE_MS = 150;
const WAITING =
  '🌐 브라우저가 열렸습니다 — ChatGPT 로 로그인 후 자동으로 돌아옵니다 (최대 5분 대기). 안 열리면 버튼을 다시 누르세요.';

const UNAVAILABLE_TITLE = '방법 A — 앱 내장 로그인 (이 버전에서는 사용할 수 없음)';
const UNAVAILABLE_HINT =
  '이 버전에는 OAuth 클라이언트 ID 가 없어 앱 안에서 로그인할 수 없습니다. 아래 codex CLI 또는 API 키로 연결하세요.';

const { app, llm } = window.api;

let isAvailabilityShown = false;

/** In a build that cannot sign in through the browser, says so and lays the ways that work open. */
export function showSignInAvailability() {
  if (isAvailabilityShown || hasBrowserSignIn()) return;
  isAvailabilityShown = true;
  byId('oa-direct-box').classList.add('unavailable');
  setText('oa-direct-title', UNAVAILABLE_TITLE);
  setText('oa-direct-hint', UNAVAILABLE_HINT);
  byId('oa-direct-login').disabled = true;
  setText('oa-key-summary', 'API 키로 연결');
  for (const way of all('.oa-fallback', 'oa-disconnected')) way.open = true;
}

/** The number of the latest sign-in attempt; the answers of earlier ones are dropped. */
let _oaLoginToken = 0;

async function signInThroughBrowser() {
  const attempt = ++_oaLoginToken;
  await llm.oauth.directLoginCancel().catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, PORT_RELEASE_MS));
  if (attempt !== _oaLoginToken) return;

  setText('oa-direct-login', '🔁 다른 창에서 다시 시도');
  setStatus('oa-direct-msg', WAITING, 'progress');
  const { ok, text } = await awaitSignIn();
  if (attempt !== _oaLoginToken) return;

  setText('oa-direct-login', '🔐 ChatGPT 로 로그인');
  setStatus('oa-direct-msg', text, ok ? 'ok' : 'err');
  if (ok) await announceChange('providers');
}

async function awaitSignIn() {
  try {
    const { ok, error, info } = await llm.oauth.directLogin();
    if (!ok) return { ok, text: `❌ 로그인 실패: ${error || '알 수 없는 오류'}` };
    const plan = info?.chatgpt_plan_type;
    return { ok, text: `✅ 로그인 완료${emailSuffix(info?.email)}${plan ? ` · 플랜 ${plan}` : ''}` };
  } catch (error) {
    return { ok: false, text: `❌ 실패: ${errorText(error)}` };
  }
}

async function importSignInFile() {
  setStatus(STATUS_LINE, '~/.codex/auth.json 에서 토큰 가져오는 중...');
  const { ok, reason, error, email, plan } = await llm.codex.importTokens();
  if (!ok) {
    const missing = html`파일을 찾지 못했습니다. 터미널에서 <code>codex login</code> 을 먼저 완료하세요.`;
    return setStatus(STATUS_LINE, reason === 'not-found' ? missing : `실패: ${error || reason}`, 'err');
  }
  const done = `✓ 가져오기 완료${emailSuffix(email)}${plan ? ` · 플랜: ${plan}` : ''}`;
  setStatus(STATUS_LINE, [done, isFreePlan(plan) && freePlanAdvice()], 'ok');
  await announceChange('providers');
}

/** Shows the hint exactly when the Codex tool is missing, and resolves with the answer of the check. */
export async function refreshInstallHint() {
  const tool = await llm.codex.check();
  setVisible('oa-codex-install-hint', !tool.installed);
  return tool;
}

async function recheckCodex() {
  const { installed, version } = await refreshInstallHint();
  if (installed) setStatus(STATUS_LINE, `✓ 설치 확인됨: ${version}`, 'ok');
  else setStatus(STATUS_LINE, '아직 설치되지 않았습니다.', 'err');
}

bindSignInFileHelpers('oa');
setText('oa-install-cmd', CODEX_INSTALL_COMMAND);
onClick('oa-direct-login', signInThroughBrowser);
onBusyClick('oa-codex-import', importSignInFile);
onBusyClick('oa-paste-connect', async () => {
  if (await importPastedSignIn('oa-paste', STATUS_LINE)) await announceChange('providers');
});
onBusyClick('oa-codex-install', () => app.openExternal(CODEX_DOCS_URL));
onBusyClick('oa-codex-recheck', recheckCodex);
