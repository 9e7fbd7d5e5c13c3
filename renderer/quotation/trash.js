// Moving one quotation to the trash, with a few seconds to take that back.
import { announceChange } from '../shared/changes.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { quotedTitle } from './titles.js';

/** Rejects, before any notice, when the quotation could not be moved. */
export async function deleteQuotationWithUndo(quotation) {
  await window.api.quotation.softDelete(quotation.id);
  const body = `${quotedTitle(quotation)} v${quotation.version} · 휴지통에서 복구 가능`;
  showTrashedToast(body, () => restoreQuotationById(quotation.id, quotation.title));
  await announceChange('quotations');
}

export async function restoreQuotationById(id, title) {
  try {
    await window.api.quotation.restore(id);
  } catch (error) {
    return showErrorToast('복구 실패', error);
  }
  await announceChange('quotations');
  showRestoredToast({ title });
}

export function showTrashedToast(body, undo) {
  const actions = [{ label: '↺ 복구', onClick: undo }];
  showToast({ title: '휴지통으로 이동', body, variant: 'warn', ttl: 5000, actions });
}

export function showRestoredToast(quotation) {
  const body = `${quotedTitle(quotation)} 이(가) 활성 목록으로 복구되었습니다`;
  showToast({ title: '↺ 복구됨', body, ttl: 4000 });
}
