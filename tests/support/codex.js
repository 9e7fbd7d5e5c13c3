// Stand-ins for what the Codex command-line tool leaves in a home folder.

export function installCodex(home) {
  home.write('bin/codex', '#!/bin/sh\necho codex-cli 1.2.3\n', 0o755);
}

/** The text of a sign-in file for an account on the given plan. */
export function signInFile(email, plan) {
  const claims = {
    email,
    exp: 4e9,
    'https://api.openai.com/auth': { chatgpt_account_id: 'account', chatgpt_plan_type: plan },
  };
  const token = `e30.${Buffer.from(JSON.stringify(claims)).toString('base64url')}.signature`;
  return JSON.stringify({ tokens: { access_token: token, refresh_token: 'refresh', id_token: token } });
}
