// The chip that names the provider and model in use, or asks for a connection.
import { isFreePlan } from '../openai/account.js';
import { onChange } from '../shared/changes.js';
import { byId, onClick, setText } from '../shared/dom.js';
import { modelKeyOf } from '../shared/models.js';
import { switchTab } from '../shared/navigation.js';

const chip = byId('conn-chip');
let latestRefresh = 0;

export async function refreshConnectionChip() {
  const refresh = ++latestRefresh;
  const { tone, label, tooltip } = await describeConnection();
  if (refresh !== latestRefresh) return;
  chip.className = `conn-chip ${tone}`;
  chip.title = tooltip;
  setText('conn-label', label);
}

async function describeConnection() {
  const { ready, providerId, authMode } = await window.api.llm.status();
  if (!ready) return { tone: 'err', label: 'AI 연결 필요', tooltip: '클릭해 설정 탭으로 이동' };

  if (providerId === 'openai' && authMode === 'oauth' && (await isOnFreePlan())) {
    return {
      tone: 'warn',
      label: `${providerId} · ⚠ Free 플랜 — API 쿼터 없음`,
      tooltip: 'ChatGPT Plus/Pro 이상 필요. 클릭해 설정 이동',
    };
  }
  const model = await window.api.user.get(modelKeyOf(providerId));
  return { tone: 'ok', label: `${providerId} · ${model ?? ''}`, tooltip: '' };
}

function isOnFreePlan() {
  return window.api.llm.oauth.userInfo().then(
    (account) => isFreePlan(account?.chatgpt_plan_type),
    () => false,
  );
}

onChange('providers', refreshConnectionChip);

onClick(chip, () => {
  if (chip.matches('.err, .warn')) switchTab('settings', 'ai');
});
