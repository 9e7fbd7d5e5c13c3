// The assistant's screen: a spoken or typed request, answered by the backend with the application's own tools.
import { ensureAiReadyOrPrompt, showAiFailureDialog } from '../shared/ai-guard.js';
import { announceChange } from '../shared/changes.js';
import { byId, on, onBusyClick, onClick, onEnterKey, setText, setVisible, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { onNavigate, onScreenEnter } from '../shared/navigation.js';
import { showToast } from '../shared/toast.js';
import { jvAddApproval, jvAppendLog, jvAddBubble, jvChatClear, onApprovalAnswer } from './chat.js';
import { refreshJarvisFolders } from './folders.js';
import { bindMicrophone, jvStopListening, showTalkBusy } from './talk.js';

const input = byId('jv-input');
const runButton = byId('jv-run');

/** The requests and the answers to cards that are under way. */
let runningRequests = 0;

/** A spoken or typed request goes through the run button's guard, as a click does: one runs at a time. */
const runRequest = (text) => whileBusy(runButton, () => jvExecute(text));

async function jvExecute(text) {
  const request = text.trim();
  if (!request || !(await ensureAiReadyOrPrompt())) return;
  jvAddBubble('user', request);
  const placeholder = jvAddBubble('thinking', '생각 중…');
  countRunning(1);
  setText('jv-status', '실행 중...');
  try {
    const result = await window.api.jarvis.run(request);
    placeholder.remove();
    showOutcome(result);
  } catch (error) {
    setText('jv-status', '');
    jvAddBubble('tool err', `실행 실패: ${errorText(error)}`);
    // The owner goes on where the request was typed.
    await showAiFailureDialog('zud 실행 실패', error, byId('jv-input'));
  } finally {
    countRunning(-1);
  }
}

/** Shows where an answer left the run; `earlierSteps` counts the steps of the run's answers before it. */
function showOutcome({ ok, reason, steps = [], pending = [], runId }, earlierSteps = 0) {
  const total = earlierSteps + steps.length;
  if (ok) setText('jv-status', `완료 (${total}단계)`);
  else if (reason === 'awaiting-approval') setText('jv-status', `확인 대기 (${pending.length}건)`);
  else setText('jv-status', `중단: ${reason}`);
  // The tools may have saved records that other screens show.
  if (steps.some((step) => step.kind === 'toolResult')) ['customers', 'quotations'].forEach(announceChange);
  for (const action of pending) jvAddApproval(runId, action, (next) => next && showOutcome(next, total));
}

/** The owner's answer to a card; the run then goes on in the backend. */
async function answerCard(runId, actionId, approve) {
  const placeholder = jvAddBubble('thinking', '생각 중…');
  countRunning(1);
  try {
    return await window.api.jarvis.decide(runId, actionId, approve);
  } catch (error) {
    jvAddBubble('tool err', `실행 실패: ${errorText(error)}`);
    return null;
  } finally {
    placeholder.remove();
    countRunning(-1);
  }
}

function countRunning(change) {
  runningRequests += change;
  runButton.disabled = runningRequests > 0;
  showTalkBusy(runningRequests > 0);
}

function jvSetMode(mode) {
  const isTyping = mode === 'type';
  setVisible('jv-talk-mode', !isTyping);
  setVisible('jv-type-mode', isTyping);
  if (!isTyping) return;
  jvStopListening(true);
  input.focus();
}

async function paste() {
  const text = (await navigator.clipboard.readText()).trim();
  if (!text) return showToast('클립보드 비어있음');
  input.value = [input.value.trimEnd(), text].filter(Boolean).join(' ');
}

window.api.jarvis.onStep(jvAppendLog);
onApprovalAnswer(answerCard);
onScreenEnter('jarvis', refreshJarvisFolders);
onScreenEnter('jarvis', () => jvSetMode('talk'));
onNavigate((screen) => screen !== 'jarvis' && jvStopListening(true));
on(window, 'pagehide', () => jvStopListening(false));

bindMicrophone({
  onRequest: runRequest,
  onUnavailable() {
    alert('이 환경에서는 음성 입력을 사용할 수 없습니다. 타이핑 모드로 전환하세요.');
    jvSetMode('type');
  },
});
onClick('jv-toggle-typing', () => jvSetMode('type'));
onClick('jv-toggle-talk', () => jvSetMode('talk'));
onBusyClick(runButton, () => jvExecute(input.value));
onEnterKey(input, (event) => {
  if (event.shiftKey) return;
  event.preventDefault();
  // While a request runs, Enter sends nothing and the text stays for the next one.
  if (runButton.disabled) return;
  runRequest(input.value);
  input.value = '';
});
onClick('jv-clip', () => paste().catch(() => showToast('클립보드 읽기 실패', { variant: 'err' })));
onClick('jv-clear', () => {
  input.value = '';
  jvChatClear();
  setText('jv-status', '');
});
