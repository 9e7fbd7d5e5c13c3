// Providers, their credentials and the call log.
import { CODEX_DOCS_URL, CODEX_INSTALL_COMMAND, OPENAI_KEYS_URL } from '../shared/links.js';
import { call, command, fixed } from './call.js';

export const llm = {
  list: command('llm_list_providers'),
  status: command('llm_status'),
  setKey: (providerId, key) => call('llm_set_key', { providerId, key: key || '' }),
  verify: command('llm_verify', 'providerId'),
  testCall: command('llm_test_call', 'providerId'),
  debugSnapshot: (sinceId) => call('llm_debug_snapshot', { sinceId: sinceId ?? null }),
  debugClear: command('llm_debug_clear'),
  oauth: {
    signOut: command('llm_oauth_sign_out'),
    userInfo: command('llm_oauth_user_info'),
    directLogin: command('llm_chatgpt_oauth_direct_login'),
    directLoginCancel: command('llm_chatgpt_oauth_cancel'),
  },
  codex: {
    check: command('llm_codex_check'),
    importTokens: command('llm_codex_import_tokens'),
    importPasted: command('llm_codex_import_pasted', 'jsonText'),
    pickFromClipboard: command('llm_codex_pick_from_clipboard'),
    installCmd: fixed({ command: CODEX_INSTALL_COMMAND, docsUrl: CODEX_DOCS_URL }),
    openLoginTerminal: fixed({
      ok: false,
      error:
        '터미널은 자동으로 열리지 않습니다. 터미널에서 codex login 을 직접 실행한 뒤 "자동 불러오기" 를 누르세요.',
    }),
    openInstallTerminal: fixed({
      ok: false,
      error: '터미널에서 위 설치 명령을 직접 실행한 뒤 "다시 확인" 을 누르세요.',
    }),
  },
  authFlow: {
    openBrowser: () => call('app_open_external', { url: OPENAI_KEYS_URL }),
    pickFromClipboard: command('llm_authflow_pick_from_clipboard'),
  },
};
