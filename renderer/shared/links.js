// Outside addresses and command lines that the page and the bridge name.
export const OPENAI_KEYS_URL = 'https://platform.openai.com/api-keys';
export const OPENROUTER_KEYS_URL = 'https://openrouter.ai/keys';
export const CODEX_DOCS_URL = 'https://developers.openai.com/codex/cli';
export const CODEX_INSTALL_COMMAND = 'npm install -g @openai/codex';
export const NODE_DOWNLOAD_URL = 'https://nodejs.org/ko/download';
export const MAKER_CONTACT_URL = 'mailto:contact@velmont.example';
export const MAKER_DOWNLOAD_URL = 'https://velmont.example/download';
