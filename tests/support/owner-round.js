// One round of the owner's work: a request drafted, the draft edited and saved, the quotation opened from the
// list and revised, and back to the dashboard. The page test of long use and the window's memory benchmark run
// it many times in a row.
import { draftOf, line } from './quotations.js';

/** What the model answers in these rounds: round n's draft and revision are titled "견적 n", a revision has 150 boxes. */
export function answerOwnerRounds(request) {
  const text = JSON.stringify(request);
  const revision = text.match(/견적 (\d+)의 상자를 150개로/);
  if (revision) return draftOf({ title: `견적 ${revision[1]}`, items: [line('포장 상자', 150, 1400)] });
  return draftOf({ title: `견적 ${text.match(/상자 (\d+)개와/)?.[1]}` });
}

/**
 * Runs in the page, on a home with the customer "c1": round `n`, which waits for each step's result up to
 * `patienceMs`.
 */
export async function ownerRound({ n, patienceMs }) {
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (check, what) => {
    const deadline = Date.now() + patienceMs;
    while (Date.now() < deadline) {
      const value = check();
      if (value) return value;
      await pause(20);
    }
    throw new Error(`no ${what} in round ${n}`);
  };
  const find = (selector) => document.querySelector(selector);
  const shows = (element) => element?.getClientRects().length > 0;
  const type = (element, value, event = 'input') => {
    element.value = value;
    element.dispatchEvent(new Event(event, { bubbles: true }));
  };
  const unmarked = (text) => text.replace(/[\u2068\u2069]/g, '');

  find('.nav-item[data-tab="new"]').click();
  await until(() => shows(find('#dt-editor')) && find('.draft-tab'), 'editor');
  type(find('#new-customer'), 'c1', 'change');
  type(find('#new-request'), `상자 ${n}개와 스티커 200장 견적 주세요.`);
  find('#btn-draft').click();
  await until(
    () => shows(find('#draft-result')) && find('#draft-title').textContent === `견적 ${n}`,
    'draft',
  );
  type(find('#draft-items [name="qty"]'), String(100 + n));
  find('#draft-save').click();
  await until(() => !find('.draft-tab'), 'save');

  find('.nav-item[data-tab="quotations"]').click();
  const titles = () => [...document.querySelectorAll('#q-rows .history-title')];
  (await until(() => titles().find((title) => title.textContent.trim() === `견적 ${n}`), 'row')).click();
  await until(() => unmarked(find('#qd-title')?.textContent ?? '').startsWith(`견적 ${n} ·`), 'detail');
  const before = find('#qd-title').textContent;
  type(find('#qd-revision'), `견적 ${n}의 상자를 150개로 늘려 주세요.`);
  find('#qd-revise').click();
  await until(() => find('#qd-title')?.textContent !== before && find('#qd-diff h3'), 'new version');
  find('.nav-item[data-tab="dashboard"]').click();
  return true;
}
