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

// The newest of these notices replaces the one before. Left to close on its own time, an older notice below a
// newer one would move the newer one's "↺ 복구" from under the pointer.
let lastNotice = null;

function showNotice(options) {
  lastNotice?.close();
  lastNotice = showToast(options);
  return lastNotice;
}

/** Stays until it is used or closed: a notice that closed on a timer would race the owner's click. */
export function showTrashedToast(body, undo) {
  let used = false;
  const take = () => {
    if (used) return;
    used = true;
    notice.close();
    undo();
  };
  const actions = [{ label: '↺ 복구', onClick: take }];
  const notice = showNotice({ title: '휴지통으로 이동', body, variant: 'warn', ttl: 0, actions });
}

export function showRestoredToast(quotation) {
  const body = `${quotedTitle(quotation)} 이(가) 활성 목록으로 복구되었습니다`;
  showNotice({ title: '↺ 복구됨', body, ttl: 4000 });
}
