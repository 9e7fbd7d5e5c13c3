// The buttons at the end of a row, by mode.
import { exportQuotationPdf } from '../quotation/export.js';
import { quotedTitle } from '../quotation/titles.js';
import { showRestoredToast, showTrashedToast } from '../quotation/trash.js';
import { announceChange } from '../shared/changes.js';
import { errorText } from '../shared/format.js';
import { showToast } from '../shared/toast.js';

export const ROW_ACTIONS = {
  active: [
    {
      caption: '✍ PDF',
      title: '고객사 기본 언어로 서명 PDF 생성. 다른 언어가 필요하면 행 클릭 → 상세 페이지 → 🌐 언어 탭',
      run: ({ id }) => exportQuotationPdf(id, true),
    },
    { caption: '🗑', title: '휴지통으로 이동 — AI 가 이 견적 참조 안 함', run: moveToTrash },
    { caption: '📦', title: '지식 아카이브 — AI 학습에 보존, 활성 목록에서만 빠짐', run: archive },
  ],
  trash: [
    { caption: '↺ 복구', title: '활성 목록으로 복구', run: restore },
    { caption: '영구 삭제', title: '영구 삭제 (복구 불가)', look: 'danger', run: purge },
  ],
  archive: [{ caption: '↺ 활성으로', title: '활성 목록으로 복귀', run: unarchive }],
};

/** Runs one lifecycle method and reloads what shows quotations. False when it failed. */
async function apply(method, quotation, label) {
  try {
    await window.api.quotation[method](quotation.id);
  } catch (error) {
    alert(`${label} 실패: ${errorText(error)}`);
    return false;
  }
  await announceChange('quotations');
  return true;
}

const report = (title, quotation, outcome, variant) =>
  showToast({ title, body: `${quotedTitle(quotation)} ${outcome}`, variant, ttl: 4000 });

async function moveToTrash(quotation) {
  if (!confirm('이 견적을 휴지통으로 이동하시겠습니까?\n(AI 가 이 견적을 참조하지 않게 됩니다)')) return;
  if (!(await apply('softDelete', quotation, '휴지통 이동'))) return;
  showTrashedToast(`${quotedTitle(quotation)} 이(가) 휴지통으로 이동되었습니다`, () => restore(quotation));
}

async function archive(quotation) {
  if (await apply('archive', quotation, '아카이브'))
    report('📦 아카이브 완료', quotation, '— AI 학습에 보존됩니다');
}

async function restore(quotation) {
  if (await apply('restore', quotation, '복구')) showRestoredToast(quotation);
}

async function purge(quotation) {
  if (!confirm(`${quotedTitle(quotation)} 을(를) 영구 삭제하시겠습니까?\n이 작업은 되돌릴 수 없습니다.`))
    return;
  if (!confirm('정말 영구 삭제합니까? 복구가 불가능합니다.')) return;
  if (!(await apply('purge', quotation, '영구 삭제'))) return;
  report('영구 삭제됨', quotation, '이(가) 완전히 삭제되었습니다', 'warn');
}

async function unarchive(quotation) {
  if (!(await apply('unarchive', quotation, '복귀'))) return;
  report('↺ 활성으로 복귀', quotation, '이(가) 활성 목록으로 복귀되었습니다');
}
