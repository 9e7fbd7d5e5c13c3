// What the three provider panels do alike. A panel is described by
//
//   id       the provider's id; its state line is `<id>-state`
//   prefix   what the ids of its other elements begin with
//   texts    `storeFailed` and `verifyFailed` (what precedes the error), `verifying`, `connected(answer)`
//   drawModels(ids, chosen)   fills its model control; `ids` is null when the list could not be fetched
import { announceChange } from '../../shared/changes.js';
import { byId, on, onBusyClick, setVisible } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { options, render } from '../../shared/html.js';
import { modelKeyOf } from '../../shared/models.js';
import { CONFIG } from '../../shared/state.js';
import { clearStatus, setStatus } from '../../shared/status.js';
import { refreshConnectionChip } from '../../topbar/connection-chip.js';

const { llm, user } = window.api;

const partOf = (panel, name) => byId(`${panel.prefix}-${name}`);

/** Reports on the panel's message line. */
export const say = (panel, content, tone) => setStatus(partOf(panel, 'verify-msg'), content, tone);

export const hasOnlySystemKey = (entry) => entry.hasSystemKey && !entry.hasUserKey;

/** Fills the state line and shows the block "connected" or "disconnected"; any other `block` hides both. */
export function showState(panel, block, content) {
  const line = byId(`${panel.id}-state`);
  line.className = `openai-state ${block === 'connected' ? 'connected' : 'disconnected'}`;
  render(line, content);
  for (const name of ['connected', 'disconnected']) setVisible(partOf(panel, name), name === block);
}

export async function saveAndVerify(panel, key) {
  const { texts } = panel;
  say(panel, '저장 중...');
  try {
    await llm.setKey(panel.id, key);
  } catch (error) {
    return say(panel, texts.storeFailed + errorText(error), 'err');
  }
  say(panel, texts.verifying);
  const answer = await llm.verify(panel.id);
  if (!answer.ok) return say(panel, texts.verifyFailed + answer.error, 'err');
  say(panel, texts.connected(answer), 'ok');
  await announceChange('providers');
}

/** Removes the user's key, after the question. The administrator's key is not the user's to remove. */
export async function removeKey(panel, question) {
  if (!confirm(question)) return;
  const { hasUserKey } = await currentEntry(panel);
  if (!hasUserKey) return say(panel, '조직 공용 키는 이 PC 에서 해제할 수 없습니다.', 'advice');
  await llm.setKey(panel.id, '');
  await reportDisconnected(panel);
}

export async function currentEntry(panel) {
  return (await llm.list()).find((entry) => entry.id === panel.id);
}

export async function reportDisconnected(panel) {
  say(panel, '연결 해제됨.');
  clearStatus(partOf(panel, 'test-msg'));
  await announceChange('providers');
}

/** Fills the model control, and replaces a stored model that the provider does not list. */
export async function loadModels(panel) {
  const { ok, models } = await llm.verify(panel.id);
  const stored = await user.get(modelKeyOf(panel.id));
  if (!ok) return panel.drawModels(null, stored);

  const preferred = [stored, CONFIG.llm.defaultModels?.[panel.id]];
  const chosen = preferred.find((model) => models.includes(model)) ?? models[0] ?? stored;
  panel.drawModels(models, chosen);
  if (chosen !== stored) await storeModel(panel, chosen);
}

/** The `drawModels` of a panel whose control is a select. */
export function modelSelect(id, failureText) {
  return (ids, chosen) =>
    render(byId(id), options(ids?.map((model) => [model, model]) ?? [['', failureText]], chosen));
}

async function storeModel(panel, model) {
  await user.set(modelKeyOf(panel.id), model);
  await refreshConnectionChip();
}

async function ping(panel) {
  const line = partOf(panel, 'test-msg');
  setStatus(line, '핑 테스트 중...');
  const { ok, model, latencyMs, error } = await llm.testCall(panel.id);
  if (ok) setStatus(line, `✓ 성공 (${model}, ${latencyMs}ms)`, 'ok');
  else setStatus(line, `✗ ${error}`, 'err');
}

/** Binds the key field, the ping test and the model control. `connect(key)` takes a typed key. */
export function bindPanel(panel, connect) {
  onBusyClick(partOf(panel, 'save'), async () => {
    const field = partOf(panel, 'key');
    const key = field.value.trim();
    if (!key) return alert('키를 입력하세요.');
    try {
      await connect(key);
    } finally {
      field.value = '';
    }
  });
  onBusyClick(partOf(panel, 'test'), () => ping(panel));
  on(partOf(panel, 'model'), 'change', async (event) => {
    // An emptied field means the default model, not a model without a name.
    await storeModel(panel, event.target.value.trim() || null);
    setStatus(partOf(panel, 'test-msg'), '모델이 저장되었습니다.');
  });
}
