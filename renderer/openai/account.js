// Connecting an OpenAI account through the Codex tool's sign-in file, as the onboarding and the settings
// both offer it.
import { bindCopyButton } from '../shared/clipboard.js';
import { byId, onClick } from '../shared/dom.js';
import { html } from '../shared/html.js';
import { APP_INFO } from '../shared/state.js';
import { setStatus } from '../shared/status.js';

/** The browser sign-in needs a client id, which a build may lack; the Codex tool and API keys work anyway. */
export const hasBrowserSignIn = () => APP_INFO?.chatgptSignIn === true;

export const isFreePlan = (plan) => ['', 'free'].includes(String(plan ?? '').toLowerCase());

/** What follows a success message when the account's address is known. */
export const emailSuffix = (email) => (email ? ` (${email})` : '');

export const freePlanAdvice = () => html`<p class="status-advice">⚠ ChatGPT <strong>Free</strong> 계정으로
  로그인되었습니다. 이 플랜에는 API 쿼터가 없어 429 오류가 날 수 있습니다. Plus/Pro/Team/Enterprise 로
  업그레이드하거나 설정 탭에서 <strong>OpenRouter</strong> 로 전환하세요.</p>`;

/** Binds the controls that both screens name alike after their `prefix`, but for the one that connects. */
export function bindSignInFileHelpers(prefix) {
  bindCopyButton(`${prefix}-cmd-copy`, () => 'codex login');
  bindCopyButton(`${prefix}-cat-copy`, () => 'cat ~/.codex/auth.json | xclip -selection clipboard');
  onClick(`${prefix}-paste-clip`, async () => {
    const { ok, text } = await window.api.llm.codex.pickFromClipboard();
    if (ok) byId(`${prefix}-paste`).value = text;
  });
}

/** Imports the sign-in file pasted into a text area and reports on `statusLine`. True when it connected. */
export async function importPastedSignIn(textAreaId, statusLine) {
  const textArea = byId(textAreaId);
  const text = textArea.value.trim();
  if (!text) {
    alert('auth.json 내용을 붙여넣으세요.');
    return false;
  }

  setStatus(statusLine, '저장 중...');
  const result = await window.api.llm.codex.importPasted(text);
  if (!result.ok) {
    setStatus(statusLine, `실패: ${result.reason || result.error}`, 'err');
    return false;
  }
  textArea.value = '';
  setStatus(statusLine, `✓ 연결됨${emailSuffix(result.email)}`, 'ok');
  return true;
}
