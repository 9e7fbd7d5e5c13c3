// Talk mode: one utterance from the web view's speech recogniser, ended by a short silence.
import { byId, hide, onClick, setText, show } from '../shared/dom.js';
import { errorText } from '../shared/format.js';

const SILENCE_MS = 1100;
const RECOGNITION_ERRORS = {
  'not-allowed': '마이크 권한이 거부되었습니다. 주소창 옆 자물쇠에서 허용하거나 타이핑 모드로 전환하세요.',
  'no-speech': '음성이 감지되지 않았습니다. 다시 시도해 주세요.',
  'audio-capture': '마이크 장치를 찾을 수 없습니다.',
};

const microphone = byId('jv-big-mic');
const transcript = byId('jv-transcript');
const showHint = (text) => setText('jv-talk-hint', text);

let jvRec = null;
let jvSilenceTimer;
let jvFinalTranscript = '';

/** `onRequest(text)` gets what was said; `onUnavailable()` runs where the web view has no recogniser. */
export function bindMicrophone({ onRequest, onUnavailable }) {
  onClick(microphone, () => {
    const Recognition = window.SpeechRecognition ?? window.webkitSpeechRecognition;
    if (!Recognition) onUnavailable();
    else if (jvRec) jvStopListening(true);
    else listen(Recognition, onRequest);
  });
}

/** Drops what was said so far. With `resetsHint` the hint invites the user to speak again. */
export function jvStopListening(resetsHint) {
  const running = forgetRecogniser();
  if (running) hide(transcript);
  try {
    running?.stop();
  } catch {
    // It has ended by itself.
  }
  if (resetsHint) showHint('🎤 버튼을 눌러 말씀하세요');
}

/** The microphone rests while a request runs. */
export function showTalkBusy(isBusy) {
  microphone.disabled = isBusy;
  microphone.classList.toggle('busy', isBusy);
  showHint(
    isBusy ? '🤔 zud가 작업 중입니다…' : '🎤 버튼을 눌러 말씀하세요 — 잠깐 멈추면 자동으로 실행됩니다',
  );
  if (isBusy) return;
  hide(transcript);
  showTranscript('', false);
}

function listen(Recognition, onRequest) {
  jvFinalTranscript = '';
  showTranscript('', true);
  show(transcript);
  showHint('🔴 듣고 있습니다 — 말이 끝나면 자동 실행됩니다 (취소: 마이크 다시 클릭)');
  microphone.classList.add('listening');
  try {
    jvRec = Object.assign(new Recognition(), {
      lang: 'ko-KR',
      interimResults: true,
      continuous: false,
      onresult: takeResults,
      onend: () => finish(onRequest),
      onerror: ({ error }) => giveUp(`⚠ ${RECOGNITION_ERRORS[error] ?? `음성 인식 오류: ${error}`}`),
    });
    jvRec.start();
  } catch (error) {
    giveUp(`⚠ 마이크 시작 실패: ${errorText(error)}`);
  }
}

function takeResults({ results, resultIndex }) {
  let interim = '';
  for (const result of Array.from(results).slice(resultIndex)) {
    if (result.isFinal) jvFinalTranscript += result[0].transcript;
    else interim += result[0].transcript;
  }
  showTranscript((jvFinalTranscript + interim).trim() || '…', interim !== '');
  clearTimeout(jvSilenceTimer);
  jvSilenceTimer = setTimeout(() => jvRec.stop(), SILENCE_MS);
}

function finish(onRequest) {
  const request = jvFinalTranscript.trim();
  if (!request) return giveUp('🎤 음성이 인식되지 않았습니다. 다시 눌러 주세요.');
  forgetRecogniser();
  showTranscript(request, false);
  onRequest(request);
}

function giveUp(hint) {
  forgetRecogniser();
  hide(transcript);
  showHint(hint);
}

/** Returns it deaf, because a recogniser still reports its end after an error or a stop. */
function forgetRecogniser() {
  const running = jvRec && Object.assign(jvRec, { onresult: null, onend: null, onerror: null });
  jvRec = null;
  clearTimeout(jvSilenceTimer);
  microphone.classList.remove('listening');
  return running;
}

function showTranscript(text, isInterim) {
  transcript.textContent = text;
  transcript.classList.toggle('interim', isInterim);
}
