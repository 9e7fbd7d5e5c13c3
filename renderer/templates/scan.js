// Having the AI read the folder's new files, and telling how that went.
import { ensureAiReadyOrPrompt } from '../shared/ai-guard.js';
import { byId, onClick, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { append, html } from '../shared/html.js';
import { setStatus } from '../shared/status.js';
import { showToast } from '../shared/toast.js';

const MESSAGE_LINE = 'ct-scan-msg';

/** `reload()` fetches and draws the templates. */
export function bindScanButton({ reload }) {
  const button = byId('ct-rescan');
  onClick(button, async () => {
    if (!(await whileBusy(button, ensureAiReadyOrPrompt))) return;
    await whileBusy(button, () => scan(reload), '🔄 스캔 중…');
  });
}

async function scan(reload) {
  setStatus(
    MESSAGE_LINE,
    '폴더를 스캔하며 AI 가 새 파일을 분석 중입니다. 파일 1개당 10~30초 소요됩니다.',
    'progress',
  );
  let result;
  try {
    result = await window.api.company.scan();
  } catch (error) {
    return setStatus(MESSAGE_LINE, `스캔 실패: ${errorText(error)}`, 'err');
  }
  setStatus(MESSAGE_LINE, summaryOf(result), result.errors.length > 0 ? 'advice' : 'ok');
  showErrors(result.errors);
  await reload();
  if (result.added.length === 0) return;
  showToast({
    title: `새 양식 ${result.added.length}개 학습 완료`,
    body: '기본 양식으로 지정되지 않은 경우 카드에서 ⭐ 를 눌러 설정하세요.',
  });
}

function summaryOf({ added, skipped, errors, total }) {
  const parts = [
    added.length > 0 && `새로 학습한 양식 ${added.length}개`,
    skipped.length > 0 && `기존과 동일하여 스킵 ${skipped.length}개`,
    errors.length > 0 && `오류 ${errors.length}개`,
    `총 ${total}개 등록됨`,
  ];
  return parts.filter(Boolean).join(' · ');
}

function showErrors(errors) {
  byId('ct-scan-errors')?.remove();
  if (errors.length === 0) return;
  append(
    byId('ct-folder-panel'),
    html`<div id="ct-scan-errors" class="notice tone-err">
      <b>⚠ 양식 분석 실패 ${errors.length}개 — 사유:</b>
      <ul>${errors.map(({ file, error }) => html`<li><b>${file}</b>: ${error}</li>`)}</ul>
      <p>
        💡 흔한 원인: AI 미연결 (설정 → AI 키 등록) / Excel 잠금파일 (~$xxx) / 빈 시트 / 손상된 파일 / 비표준 형식.<br />
        📋 해결 안 되면 "${errors[0].file || '파일'}" 의 형식을 확인하거나 새로 저장(다른 이름으로) 해보세요.
      </p>
    </div>`,
  );
}
