// The undo of a move to the trash, clicked with the pointer in the real window.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { eventually } from '../support/eventually.js';
import { CUSTOMER, quotationOf } from '../support/quotations.js';
import { DIALOG_TITLE, RealWindow, WINDOW_TITLE } from '../support/real-window.js';

const ROUNDS = 6;

/**
 * Runs in the page: its own long timers, such as those of the notices, wait until `runOutTimers()`, as if the
 * owner took that long. WebDriver's timers run as ever.
 */
function holdLongTimers() {
  const { setTimeout } = window;
  const held = [];
  window.setTimeout = (action, delay, ...args) =>
    delay >= 2500 && new Error().stack.includes('/renderer.js')
      ? held.push(() => action(...args))
      : setTimeout(action, delay, ...args);
  window.runOutTimers = () => held.splice(0).forEach((action) => action());
}

/** Where the element shows in the window once it holds still; the last one that matches. */
function centreOf(selector) {
  const element = [...document.querySelectorAll(selector)].at(-1);
  const moving = [...document.querySelectorAll('.toast')].some((toast) => toast.getAnimations().length);
  if (!element || moving) return false;
  const { x, y, width, height } = element.getBoundingClientRect();
  return [Math.round(x + width / 2), Math.round(y + height / 2)];
}

/** Marks the button of the row that moves it to the trash. */
function markTrashButton(title) {
  for (const marked of document.querySelectorAll('.marked')) marked.classList.remove('marked');
  const row = [...document.querySelectorAll('#q-rows tr')].find(
    (each) => each.querySelector('.history-title').textContent === title,
  );
  row.querySelector('button[title^="휴지통으로 이동"]').classList.add('marked');
}

const noToastFading = () =>
  [...document.querySelectorAll('.toast')].every((toast) => toast.style.opacity !== '0');

test("the trash notice's undo brings back every quotation, however long the owner takes", async (t) => {
  const app = await RealWindow.create(t);
  app.home.writeUserState({ seenOnboarding: true });
  app.home.writeCollection('customers', [CUSTOMER]);
  const quotations = Array.from({ length: ROUNDS }, (_, index) => quotationOf(index + 1));
  app.home.writeCollection('quotations', quotations);
  const { page, display } = await app.start();
  await page.evaluate(holdLongTimers);
  await page.click('.nav-item[data-tab="quotations"]');
  await page.sees('#q-total', `활성 ${ROUNDS}건`);
  const windowId = await display.xdotool('search', '--onlyvisible', '--name', WINDOW_TITLE);
  const clickAt = async ([x, y]) => {
    await display.xdotool('mousemove', '--window', windowId, x, y);
    await display.xdotool('click', '1');
  };

  for (const { title } of quotations) {
    await page.evaluate(markTrashButton, title);
    await clickAt(await eventually(() => page.evaluate(centreOf, '.marked')));
    await display.answer(DIALOG_TITLE, 'Return');
    await page.sees('.toast.warn', `"${title}" 이(가) 휴지통으로 이동되었습니다`);

    // While the owner reads the notice and reaches for it, the time of every notice runs out. The notices
    // that go make room, so the owner reaches for the link where it stands once they have gone.
    await page.evaluate(() => window.runOutTimers());
    await eventually(() => page.evaluate(noToastFading));
    await clickAt(await eventually(() => page.evaluate(centreOf, '.toast.warn a')));
    await page.sees('.toast.ok', `"${title}" 이(가) 활성 목록으로 복구되었습니다`);
  }
  assert.deepEqual((await app.invoke('quotation_list_trash')).ok, []);
  assert.equal((await app.invoke('quotation_list')).ok.length, ROUNDS);
});
