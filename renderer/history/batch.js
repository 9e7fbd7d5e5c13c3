// The bar that acts on all selected quotations, including those on other pages or hidden by the search.
import { announceChange } from '../shared/changes.js';
import { byId, delegate, setVisible, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { showToast } from '../shared/toast.js';
import { currentMode, QSTATE } from './state.js';

const BATCH_ACTIONS = {
  active: [
    {
      caption: '🗑 휴지통으로 일괄',
      questions: (n) => [`선택한 ${n}건을 휴지통으로 이동하시겠습니까?`],
      run: (ids) => window.api.quotation.batchSoftDelete(ids),
      done: { title: '🗑 일괄 휴지통 이동', outcome: '휴지통으로 이동되었습니다', variant: 'warn' },
      label: '일괄 휴지통',
    },
    {
      caption: '📦 아카이브 일괄',
      questions: (n) => [`선택한 ${n}건을 아카이브하시겠습니까?\n(AI 학습에 보존됩니다)`],
      run: (ids) => window.api.quotation.batchArchive(ids),
      done: { title: '📦 일괄 아카이브', outcome: '아카이브되었습니다' },
      label: '일괄 아카이브',
    },
  ],
  trash: [
    {
      caption: '↺ 일괄 복구',
      questions: (n) => [`선택한 ${n}건을 활성 목록으로 복구하시겠습니까?`],
      run: (ids) => callForEach('restore', ids),
      done: { title: '↺ 일괄 복구', outcome: '활성 목록으로 복구되었습니다' },
      label: '일괄 복구',
    },
    {
      caption: '영구삭제 일괄',
      look: 'danger',
      questions: (n) => [
        `선택한 ${n}건을 영구 삭제하시겠습니까?\n이 작업은 되돌릴 수 없습니다.`,
        `정말 ${n}건을 영구 삭제합니까? 복구 불가능합니다.`,
      ],
      run: (ids) => callForEach('purge', ids),
      done: { title: '영구 삭제됨', outcome: '완전히 삭제되었습니다', variant: 'warn' },
      label: '일괄 영구삭제',
    },
  ],
  archive: [
    {
      caption: '↺ 활성으로 일괄',
      questions: (n) => [`선택한 ${n}건을 활성 목록으로 복귀하시겠습니까?`],
      run: (ids) => callForEach('unarchive', ids),
      done: { title: '↺ 일괄 활성 복귀', outcome: '활성 목록으로 복귀되었습니다' },
      label: '일괄 복귀',
    },
  ],
};

/** Waits for every call, then rejects with the first failure if there was one. */
async function callForEach(method, ids) {
  const calls = ids.map((id) => window.api.quotation[method](id));
  await Promise.allSettled(calls);
  await Promise.all(calls);
}

export function renderBatchBar() {
  const count = QSTATE.selectedIds.size;
  const buttons = BATCH_ACTIONS[currentMode()].map(
    ({ caption, look }, index) =>
      html`<button class="small ${look}" data-action="${index}">${caption}</button>`,
  );
  render(byId('q-batch'), html`<strong class="grow">${count}건 선택</strong>${buttons}`);
  setVisible('q-batch', count > 0);
}

async function runBatch({ questions, run, done, label }) {
  const ids = [...QSTATE.selectedIds];
  if (!questions(ids.length).every((question) => confirm(question))) return;
  try {
    await run(ids);
    showToast({
      title: done.title,
      body: `${ids.length}건이 ${done.outcome}`,
      variant: done.variant,
      ttl: 4000,
    });
  } catch (error) {
    alert(`${label} 실패: ${errorText(error)}`);
  }
  // Also after a failure: the other quotations of the batch have moved.
  await announceChange('quotations');
}

delegate('q-batch', 'click', 'button', (button) =>
  whileBusy(button, () => runBatch(BATCH_ACTIONS[currentMode()][button.dataset.action])),
);
