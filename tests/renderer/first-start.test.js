// In the real window, where the page, the shell and the vault meet.
import assert from 'node:assert/strict';
import test from 'node:test';

import { LlmPeer, TEST_KEY } from '../support/llm-peer.js';
import { RealWindow } from '../support/real-window.js';

test('a key connected in the onboarding is still there after a restart', async (t) => {
  const llm = await LlmPeer.start();
  t.after(() => llm.close());
  const window = await RealWindow.create(t);
  window.home.writeConfig({ llm: llm.config({ connected: false }) });

  const { page } = await window.start();
  await page.click('#ob-use-apikey');
  await page.click('#ob-step-apikey summary');
  await page.type('#ob-key', TEST_KEY);
  await page.click('#ob-save');
  await page.sees('#conn-chip.ok', 'openai · gpt-4o-mini');
  assert.equal(await window.close(), 0);

  await window.start();
  await window.page.sees('#conn-chip.ok', 'openai · gpt-4o-mini');
  assert.deepEqual(await window.invoke('errors_list'), { ok: [] });
});
