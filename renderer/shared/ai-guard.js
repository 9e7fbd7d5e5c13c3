// What every AI action does before it starts and after it has failed.
import { announceChange } from './changes.js';
import { askChoice } from './choice.js';
import { errorText } from './format.js';
import { switchTab } from './navigation.js';

/** True when the active provider is usable; otherwise offers the way to the settings. */
export async function ensureAiReadyOrPrompt() {
  const { ready } = await window.api.llm.status();
  if (ready) return true;
  if (confirm('AI 가 연결되어 있지 않습니다. 설정 탭으로 이동해 OpenAI 키를 연결할까요?'))
    switchTab('settings', 'ai');
  return false;
}

/**
 * Shows the failure in the page's own dialog, which offers another connected provider when there is one, and the
 * settings either way; the owner stays where they were unless they choose to go. The focus goes back to
 * `button`, the action's own, which was busy while the call ran and may have lost it.
 */
export async function showAiFailureDialog(title, error, button) {
  const providers = await window.api.llm.list();
  const other = providers.find((provider) => !provider.isDefault && provider.hasAnyKey)?.id;
  const advice = other
    ? `다른 제공자(${other})로 전환해서 다시 시도할까요?`
    : '설정 탭에서 다른 제공자를 연결해보세요.';
  const choices = [...(other ? [['switch', `${other} 로 전환`]] : []), ['settings', '설정 탭으로 이동']];
  const choice = await askChoice(title, `${errorText(error)}\n\n${advice}`, choices, button);
  if (choice === 'settings') return switchTab('settings', 'ai');
  if (choice !== 'switch') return;

  await window.api.user.set('activeProvider', other);
  await announceChange('providers');
  alert(`제공자를 ${other} 으로 바꿨습니다. 다시 "AI 견적 초안 생성" 을 눌러주세요.`);
}
