// The sub-tab "AI 설정": the choice of provider, and one panel for each provider that is allowed.
import { showOnboarding } from '../../onboarding/onboarding.js';
import { announceChange, onChange } from '../../shared/changes.js';
import { byId, on, onClick, setVisible } from '../../shared/dom.js';
import { options, render } from '../../shared/html.js';
import { refreshOpenAIPanel } from './openai.js';
import { refreshOpenRouterPanel } from './openrouter.js';
import { refreshVelmontPanel } from './velmont.js';

const LABELS = {
  velmont: '🏢 벨몬트랩스 (기본)',
  openai: 'OpenAI (ChatGPT 또는 API 키)',
  openrouter: 'OpenRouter',
};

const PANELS = {
  velmont: refreshVelmontPanel,
  openai: refreshOpenAIPanel,
  openrouter: refreshOpenRouterPanel,
};

export async function refreshLLMProviders() {
  const entries = await window.api.llm.list();
  drawPicker(entries);
  await Promise.all(
    Object.entries(PANELS).map(([id, refreshPanel]) => {
      const entry = entries.find((each) => each.id === id);
      setVisible(`${id}-panel`, entry);
      return entry && refreshPanel(entry);
    }),
  );
}

function drawPicker(entries) {
  const choices = entries.map(({ id, hasAnyKey }) => [
    id,
    `${LABELS[id] ?? id} · ${hasAnyKey ? '연결됨' : '미연결'}`,
  ]);
  render(byId('active-provider'), options(choices, entries.find((entry) => entry.isDefault)?.id));
}

on('active-provider', 'change', async (event) => {
  try {
    await window.api.user.set('activeProvider', event.target.value);
  } finally {
    // After a failure this puts the picker back to the provider that is still in use.
    await announceChange('providers');
  }
});
onClick('btn-show-onboarding', showOnboarding);
onChange('providers', refreshLLMProviders);
