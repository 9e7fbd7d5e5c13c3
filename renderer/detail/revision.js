// Having the model write the next version from a free-form instruction.
import { ensureAiReadyOrPrompt } from '../shared/ai-guard.js';
import { announceChange } from '../shared/changes.js';
import { onClick, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { setStatus } from '../shared/status.js';
import { showRetryableError } from '../shared/toast.js';

const MIN_REQUEST_LENGTH = 5;

/** `open(id)` shows a quotation as it is stored, while this one is shown. */
export function setUpRevision(sheet, open) {
  const button = sheet.part('revise');
  onClick(button, async () => {
    const revisionText = sheet.part('revision').value.trim();
    if (revisionText.length < MIN_REQUEST_LENGTH) return alert('수정 요청 내용을 입력해주세요.');
    const isReady = await whileBusy(button, async () => (await ensureAiReadyOrPrompt()) && sheet.flush());
    if (!isReady) return;

    // One request makes one version: the button rests until the new version is shown in place of this one.
    await whileBusy(
      button,
      async () => {
        const revised = await revise(sheet, revisionText);
        if (!revised) return;
        announceChange('quotations');
        await open(revised.id);
      },
      '⏳ 새 버전 생성 중...',
    );
  });
}

/** The new version, or null after a failure. */
async function revise(sheet, revisionText) {
  const report = (text, tone) => setStatus(sheet.part('revision-status'), text, tone);
  const start = performance.now();
  const seconds = () => (performance.now() - start) / 1000;

  report('AI 가 수정 요청을 반영한 새 버전을 작성하고 있습니다. 약 10~30초 소요됩니다.', 'progress');
  const ticker = setInterval(
    () => report(`⏳ AI 추론 중... (${Math.round(seconds())}초 경과)`, 'progress'),
    1000,
  );
  try {
    const { quotation } = await window.api.quotation.revise({
      baseQuotationId: sheet.quotation.id,
      revisionText,
    });
    report(`✓ 새 버전 v${quotation.version} 생성됨 (${seconds().toFixed(1)}초)`, 'ok');
    return quotation;
  } catch (error) {
    report(`❌ 실패: ${errorText(error)}`, 'err');
    showRetryableError('새 버전 생성 실패', error, () => sheet.part('revise').click());
    return null;
  } finally {
    clearInterval(ticker);
  }
}
