// A quotation's lines, its keys and the floating panels in the real window at its smallest size, used with the
// pointer and the keyboard of the screen; and every screen at the smallest size that a screen at 200 % allows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { layoutFaults } from '../support/accessibility.js';
import { eventually } from '../support/eventually.js';
import { LlmPeer } from '../support/llm-peer.js';
import { CUSTOMER, line, lineTableFaults, quotationOf } from '../support/quotations.js';
import { RealWindow, WINDOW_TITLE } from '../support/real-window.js';

const DISCOUNT = { id: 'i1', code: 'IT-0001', name: '장기고객 할인', defaultUnitPrice: -50000 };

/** The window at its smallest, on the detail of a quotation with many lines; with clicks and keys of its own. */
async function openSmallestDetail(t) {
  const app = await RealWindow.create(t);
  // Connected, as the owner usually is: the chip then names the provider and the model, and is at its widest.
  const llm = await LlmPeer.start();
  t.after(() => llm.close());
  app.home.writeConfig({ llm: llm.config() });
  app.home.writeUserState({ seenOnboarding: true });
  app.home.writeCollection('customers', [CUSTOMER]);
  app.home.writeCollection('items', [DISCOUNT]);
  const items = Array.from({ length: 8 }, (_, index) => line(`포장 상자 ${index + 1}`, 100, 1234567890));
  app.home.writeCollection('quotations', [quotationOf(1, { items })]);
  const { page, display } = await app.start();
  const id = await display.focused(WINDOW_TITLE);
  await display.xdotool('windowsize', id, 400, 300);
  await eventually(async () =>
    assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight]), [1024, 640]),
  );
  await page.click('.nav-item[data-tab="quotations"]');
  await page.click('#q-rows .history-title');
  await page.sees('#qd-title', '견적 1');

  // Where the element shows once it is scrolled into view and holds still.
  const centreOf = (selector) =>
    eventually(() =>
      page.evaluate((wanted) => {
        const element = document.querySelector(wanted);
        if (!element || element.getAnimations({ subtree: true }).length > 0) return false;
        element.scrollIntoView({ block: 'nearest' });
        const box = element.getBoundingClientRect();
        return box.width > 0 && [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
      }, selector),
    );
  const clickAt = async ([x, y]) => {
    await display.xdotool('mousemove', '--window', id, x, y);
    await display.xdotool('click', '1');
  };
  const click = async (selector) => clickAt(await centreOf(selector));
  const keys = (...names) => display.xdotool('key', '--delay', 60, ...names);
  const type = (text) => display.type(text);
  const valueOf = (selector) => page.evaluate((wanted) => document.querySelector(wanted).value, selector);
  return { app, page, click, clickAt, centreOf, keys, type, valueOf };
}

test('at the smallest size every cell of the lines reads, and Escape keeps a typed name', async (t) => {
  const { page, click, keys, type, valueOf } = await openSmallestDetail(t);
  assert.deepEqual(await page.evaluate(lineTableFaults), []);

  await click('#qd-add-item');
  const last = (field) => `#qd-items tbody tr:last-child [name="${field}"]`;
  await eventually(() =>
    page.evaluate((name) => document.activeElement === document.querySelector(name), last('name')),
  );
  await type('장기고객 할인');
  await page.sees('#catalog-suggestions [role="option"]', '장기고객 할인');
  await keys('Escape');
  await eventually(() => page.evaluate(() => document.getElementById('catalog-suggestions').hidden));
  assert.equal(await valueOf(last('name')), '장기고객 할인');
  await keys('Tab');
  await type('개발비 5%');
  await eventually(async () => (await valueOf(last('spec'))) === '개발비 5%');
  assert.equal(await valueOf(last('name')), '장기고객 할인');

  // With no list open, Escape puts back only the cell that has the focus.
  await type(' 추가');
  await keys('Escape');
  await eventually(async () => (await valueOf(last('spec'))) === '');
  assert.equal(await valueOf(last('name')), '장기고객 할인');
});

test('a line added at the smallest size gets all that is typed, also while the window reads its keys late', async (t) => {
  const { app, page, click, type, valueOf } = await openSmallestDetail(t);
  const last = '#qd-items tbody tr:last-child [name="name"]';
  await click('#qd-add-item');
  await eventually(() =>
    page.evaluate((name) => document.activeElement === document.querySelector(name), last),
  );
  // As a window under load: the keys wait for it in the queue.
  app.signal('SIGSTOP');
  await type('장기고객 할인').finally(() => app.signal('SIGCONT'));
  await eventually(async () => (await valueOf(last)) === '장기고객 할인');
});

test("at the smallest size the pointer reaches every button of the top bar, the knowledge map's too", async (t) => {
  const { page, click, clickAt } = await openSmallestDetail(t);
  await click('.nav-item[data-tab="settings"]');
  await click('#settings-subtabs .sub-item[data-sub="graph"]');
  await click('#gr-settings-goto-graph');
  const screens = await eventually(() =>
    page.evaluate(() => {
      const shown = [...document.querySelectorAll('.topbar .nav-item')].filter((button) => !button.hidden);
      return (
        shown.some((button) => button.dataset.tab === 'graph') && shown.map((button) => button.dataset.tab)
      );
    }),
  );
  for (const screen of screens) {
    // Where the button stands as the owner sees it: nothing scrolls it into view first.
    const centre = await page.evaluate((tab) => {
      const box = document.querySelector(`.nav-item[data-tab="${tab}"]`).getBoundingClientRect();
      return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    }, screen);
    await clickAt(centre);
    await eventually(() =>
      page.evaluate((tab) => document.querySelector('section.tab.active').dataset.tab === tab, screen),
    ).catch((cause) => {
      throw new Error(`a click on the button of ${screen} at ${centre} did not open it`, { cause });
    });
  }
});

test('at the smallest size a notice stands clear of the toggles, and Escape closes each panel', async (t) => {
  const { page, click, clickAt, centreOf, keys } = await openSmallestDetail(t);
  const isShown = (selector) => page.evaluate((wanted) => !document.querySelector(wanted).hidden, selector);

  // The notice goes as the owner reaches its close button; a second click lands where it stood.
  await page.evaluate(() => {
    const status = document.getElementById('qd-status');
    status.value = 'delivered';
    status.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.sees('.toast.ok', '전달 완료 으로 변경됨');
  const closeButton = await centreOf('.toast .toast-close');
  await clickAt(closeButton);
  await eventually(() => page.evaluate(() => !document.querySelector('.toast')));
  await clickAt(closeButton);
  assert.deepEqual([await isShown('#ask-panel'), await isShown('#dbg-panel')], [false, false]);

  for (const name of ['ask', 'dbg']) {
    await click(`#${name}-toggle`);
    await eventually(() => isShown(`#${name}-panel`));
    await keys('Escape');
    await eventually(async () => !(await isShown(`#${name}-panel`)));
    await eventually(() => page.evaluate((toggle) => document.activeElement.id === toggle, `${name}-toggle`));
  }
});

/**
 * The window at its smallest on a screen at 200 %, which holds 960 × 540 of the page's pixels: less than the
 * window's usual minimum with its frame.
 */
async function openScaledWindow(t) {
  const app = await RealWindow.create(t, { screen: { width: 1920, height: 1080 } });
  app.display.env.GDK_SCALE = '2';
  app.home.writeUserState({ seenOnboarding: true, seenDashboardGuide: true });
  const { page, display } = await app.start();
  await display.xdotool('windowsize', await display.focused(WINDOW_TITLE), 400, 300);
  const size = await eventually(async () => {
    const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
    return width < 1000 && height < 600 && [width, height];
  });
  return { page, display, size };
}

test('on a screen at 200 % a box that Tab reaches shows whole', async (t) => {
  const { page, display } = await openScaledWindow(t);
  await page.click('.nav-item[data-tab="quotations"]');
  await page.click('#q-rows .history-title');
  await page.sees('#qd-title');
  const boxOf = (selector) =>
    page.evaluate((wanted) => {
      const { top, bottom } = document.querySelector(wanted).getBoundingClientRect();
      return { top: Math.round(top), bottom: Math.round(bottom), innerHeight };
    }, selector);
  // From the button above the revision box, with the box below the window.
  await page.evaluate(() => {
    document.querySelector('main').scrollTop = 0;
    document.getElementById('qd-copy-reply').focus({ preventScroll: true });
  });
  await display.xdotool('key', 'Tab');
  await eventually(() => page.evaluate(() => document.activeElement.id === 'qd-revision'));
  await eventually(async () => {
    const { top, bottom, innerHeight } = await boxOf('#qd-revision');
    return top >= 0 && bottom <= innerHeight;
  }).catch(async (cause) => {
    throw new Error(`the revision box stands at ${JSON.stringify(await boxOf('#qd-revision'))}`, { cause });
  });
});

test('on a screen at 200 % the smallest window shows every screen whole, in both themes', async (t) => {
  const { page, size } = await openScaledWindow(t);
  const screens = await page.evaluate(() =>
    [...document.querySelectorAll('.nav-item')]
      .filter((button) => !button.hidden)
      .map((button) => button.dataset.tab),
  );
  const faults = [];
  for (const screen of screens) {
    await page.evaluate((tab) => document.querySelector(`.nav-item[data-tab="${tab}"]`).click(), screen);
    for (const isLight of [false, true]) {
      await page.evaluate((light) => document.body.classList.toggle('theme-light', light), isLight);
      const found = await page.evaluate(layoutFaults);
      faults.push(
        ...found.map((fault) => `${screen} ${isLight ? 'light' : 'dark'} ${size.join('×')}: ${fault}`),
      );
    }
  }
  t.diagnostic(`the page had ${size.join(' × ')} for ${screens.join(', ')}`);
  assert.deepEqual(faults, []);
  assert.ok(screens.length >= 10, screens.join(', '));
});
