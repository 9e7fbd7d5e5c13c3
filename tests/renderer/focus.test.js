// Where the keyboard goes on after a control that had the focus goes away: it never falls to the page's body,
// from which the next Tab would start at the end of the page.
import assert from 'node:assert/strict';
import test from 'node:test';

import { SCALED_WINDOW } from '../support/browser.js';
import { toolCalls } from '../support/llm-peer.js';
import { openApp } from '../support/open-app.js';
import { draftOf, holdBack } from '../support/quotations.js';

const SEEN = { seenOnboarding: true, seenDashboardGuide: true };

/** What has the focus, as its tag, id and text, to compare with the place wanted. */
const focused = (app) =>
  app.page.evaluate(() => {
    const element = document.activeElement;
    return `${element.tagName.toLowerCase()}#${element.id} ${element.textContent.replace(/\s+/g, ' ').trim()}`;
  });

async function seesFocus(app, selector, hasText) {
  await app.sees(`${selector}:focus`, hasText).catch(async (cause) => {
    throw new Error(`the focus is on ${await focused(app)}, not on ${selector}`, { cause });
  });
}

/** Opens the entry of a screen's list that shows `text`, waits for `opened` and goes back by `back`, if given. */
async function openAndLeave(app, screen, [entry, text], opened, back) {
  await app.goTo(screen);
  await (await app.sees(entry, text)).click();
  await app.sees(opened);
  if (back) await app.page.click(back);
}

/** Each way: what leads there, what the owner does, and where the focus must be then. */
const CASES = [
  {
    name: '← 목록으로 goes back to the row that was opened',
    act: (app) =>
      openAndLeave(
        app,
        'quotations',
        ['#q-rows .history-title', '카탈로그 수정 견적'],
        '#qd-title',
        '#qd-back',
      ),
    focus: ['#q-rows tr', '카탈로그 수정 견적'],
  },
  {
    name: '← 고객사 목록으로 goes back to the customer’s card',
    act: (app) => openAndLeave(app, 'customers', ['.cust-card', '누리패키지'], '#cust-name', '#cust-back'),
    focus: ['.cust-card', '누리패키지'],
  },
  {
    name: 'the board’s ← 목록으로 goes back to the post that was opened',
    act: (app) =>
      openAndLeave(app, 'community', ['.cm-post-card', '카탈로그 수정 견적'], '#cm-post-body', '#cm-back'),
    focus: ['.cm-post-card', '카탈로그 수정 견적'],
  },
  {
    name: 'Enter in an items row saves it and goes on to the next row',
    async act(app) {
      await app.goTo('items');
      await app.page.click('#items-list tr:first-child [data-action="edit"]');
      await app.page.press('#items-list tr:first-child input', 'Enter');
    },
    focus: ['#items-list tr:nth-child(2) [data-action="edit"]'],
  },
  {
    name: 'a card of the assistant answered goes on to its answer',
    async act(app) {
      await app.goTo('jarvis');
      await app.page.click('#jv-toggle-typing');
      app.llm.answer(toolCalls(['getClipboardText', {}]), '알겠습니다');
      await app.page.fill('#jv-input', '붙여넣은 내용으로 견적');
      await app.page.press('#jv-input', 'Enter');
      await app.page.click('.jv-approval button[data-approve="no"]');
    },
    focus: ['.jv-approval .jv-bubble-actions span', '✗ 취소했습니다'],
  },
  {
    name: 'a draft being made leaves the focus on its status, and then on the result',
    async act(app) {
      await app.goTo('new');
      await app.page.fill('#new-request', '상자 100개 견적 부탁드립니다.');
      app.llm.answer(draftOf({ title: '상자 100개 견적' }));
      const release = holdBack(app, 'quotation_draft');
      await app.page.click('#btn-draft');
      await seesFocus(app, '#draft-status', 'AI 가 구조화 중');
      release();
    },
    focus: ['#draft-title', '상자 100개 견적'],
  },
  {
    name: '지식맵 전체 화면 열기 goes on to the knowledge map’s heading',
    async act(app) {
      await app.goTo('settings', 'graph');
      await app.page.click('#gr-settings-goto-graph');
    },
    focus: ['section[data-tab="graph"] h1', '지식맵'],
  },
  {
    name: 'the onboarding closed goes on to the dashboard’s heading',
    userState: {},
    async act(app) {
      await app.sees('#onboard-modal');
      await app.page.click('#ob-skip');
    },
    focus: ['section[data-tab="dashboard"] h1', '오늘 업무'],
  },
  {
    name: 'API 키 방식으로 전환 goes on to the button that the step proposes',
    userState: {},
    async act(app) {
      await app.page.$eval('#ob-key-path', (path) => (path.open = true));
      await app.page.click('#ob-use-apikey');
    },
    focus: ['#ob-pickup', '클립보드에서 가져와 연결'],
  },
  {
    name: 'the welcome card’s ✕ goes on to the dashboard’s heading',
    userState: { seenOnboarding: true },
    async act(app) {
      await app.page.click('#ob-dismiss');
    },
    focus: ['section[data-tab="dashboard"] h1', '오늘 업무'],
  },
];

for (const { name, userState = SEEN, act, focus } of CASES) {
  test(name, async (t) => {
    // The onboarding shows to an owner who has not seen it and has no connection.
    const app = await openApp(t, { userState, connected: Boolean(userState.seenOnboarding) });
    await act(app);
    await seesFocus(app, ...focus);
  });
}

test('at the smallest page of a 200 % display every control tabbed to shows whole, clear of the toggles', async (t) => {
  const app = await openApp(t, { userState: SEEN });
  const { page } = app;
  await page.setViewportSize(SCALED_WINDOW);
  await openAndLeave(app, 'quotations', ['#q-rows .history-title', '카탈로그 수정 견적'], '#qd-title');
  const faults = [];
  for (let step = 0; step < 60; step++) {
    await page.keyboard.press('Tab');
    const fault = await page.evaluate(() => {
      const control = document.activeElement;
      if (!control.closest('main')) return null;
      const box = control.getBoundingClientRect();
      const main = document.querySelector('main').getBoundingClientRect();
      const covers = [...document.querySelectorAll('.floating-toggle')].filter((toggle) => {
        const over = toggle.getBoundingClientRect();
        return (
          over.left < box.right && over.right > box.left && over.top < box.bottom && over.bottom > box.top
        );
      });
      if (box.top >= main.top && box.bottom <= Math.min(main.bottom, innerHeight) && covers.length === 0)
        return null;
      const name = control.id || control.getAttribute('aria-label') || control.textContent.trim();
      return `${name} at ${Math.round(box.top)}–${Math.round(box.bottom)}${covers.length ? ' under a toggle' : ''}`;
    });
    if (fault) faults.push(fault);
  }
  assert.deepEqual(faults, []);
});
