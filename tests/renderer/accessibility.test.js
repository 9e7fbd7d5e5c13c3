// Every screen, at the smallest window and at the smallest page of a 200 % display, in both themes: what axe
// finds, and what keeps a screen from being read or used at that size.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';

import { accessibilityFaults, layoutFaults } from '../support/accessibility.js';
import { SCALED_WINDOW, SMALLEST_WINDOW } from '../support/browser.js';
import { openApp } from '../support/open-app.js';
import { draftOf } from '../support/quotations.js';
import { SCREENSHOTS_FOLDER } from '../support/screenshots.js';

/** Screens and sub-tabs by name: the way there from the dashboard of the sample data. */
const SCREENS = {
  dashboard: (app) => app.goTo('dashboard'),
  'new-quotation': (app) => app.goTo('new'),
  history: (app) => app.goTo('quotations'),
  detail: async (app) => {
    await app.goTo('quotations');
    await (await app.sees('#q-rows .history-title')).click();
    await app.sees('#qd-title');
  },
  'detail-formats': async (app) => {
    await SCREENS.detail(app);
    await app.page.click('#qd-formats summary');
  },
  'detail-catalogue': async (app) => {
    await SCREENS.detail(app);
    await app.page.click('#qd-add-item');
    await app.page.keyboard.type('카');
    await app.sees('#catalog-suggestions [role="option"]');
  },
  'detail-comparison': async (app) => {
    await SCREENS.detail(app);
    // Every line changes, and each figure to a long one: the table at its widest.
    const [{ items }] = await app.call('quotation_list', {});
    app.llm.answer(draftOf({ items: items.map((item) => ({ ...item, qty: 20, unitPrice: 123456789 })) }));
    await app.page.fill('#qd-revision', '상자를 150개로 늘려 주세요.');
    await app.page.click('#qd-revise');
    await app.sees('#qd-diff table');
  },
  customers: (app) => app.goTo('customers'),
  customer: async (app) => {
    await app.goTo('customers');
    await (await app.sees('.cust-card')).click();
    await app.sees('#cust-name');
  },
  'us-profile': (app) => app.goTo('us', 'profile'),
  'us-knowledge': (app) => app.goTo('us', 'knowledge'),
  items: (app) => app.goTo('items'),
  terms: (app) => app.goTo('terms'),
  templates: (app) => app.goTo('company-template'),
  'community-board': (app) => app.goTo('community', 'board'),
  'community-dev': (app) => app.goTo('community', 'dev'),
  'community-faq': (app) => app.goTo('community', 'faq'),
  'settings-ai': (app) => app.goTo('settings', 'ai'),
  'settings-corpus': (app) => app.goTo('settings', 'corpus'),
  'settings-graph': (app) => app.goTo('settings', 'graph'),
  'settings-update': (app) => app.goTo('settings', 'update'),
  'settings-advanced': (app) => app.goTo('settings', 'advanced'),
  graph: (app) => app.goTo('graph'),
  assistant: (app) => app.goTo('jarvis'),
  hub: (app) => app.goTo('mcp'),
  ask: async (app) => {
    await app.goTo('dashboard');
    await app.page.click('#ask-toggle');
    await app.sees('#ask-panel');
  },
  'call-log': async (app) => {
    await app.goTo('dashboard');
    await app.page.click('#dbg-toggle');
    await app.sees('#dbg-panel');
  },
  'call-log-entries': async (app) => {
    await app.goTo('dashboard');
    for (const fails of [false, true]) {
      if (fails) app.llm.fail(500);
      await app.call('llm_test_call', { providerId: 'openai' }).catch(() => {});
    }
    await app.page.click('#dbg-toggle');
    await app.page.click('.dbg-entry.res > summary');
    await app.page.click('.dbg-entry.res details > summary');
    await app.sees('.dbg-entry[open] .dbg-body');
  },
  'graph-in-menu': async (app) => {
    await app.goTo('settings', 'graph');
    await app.page.click('#gr-settings-goto-graph');
    await app.sees('section.tab.active[data-tab="graph"]');
  },
};

/** Resolves once the page has drawn a frame at its size of now, and so fitted itself to it. */
const drawn = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));

/** The faults of what shows now at both sizes and in both themes; saves a picture of each. */
async function checkEverySize(app, name) {
  const { page } = app;
  const faults = [];
  for (const size of [SMALLEST_WINDOW, SCALED_WINDOW]) {
    await page.setViewportSize(size);
    for (const theme of ['dark', 'light']) {
      await page.evaluate(
        (isLight) => document.body.classList.toggle('theme-light', isLight),
        theme === 'light',
      );
      await drawn(page);
      const where = `${name} ${theme} ${size.width}×${size.height}`;
      const found = [...(await accessibilityFaults(page)), ...(await page.evaluate(layoutFaults))];
      faults.push(...found.map((fault) => `${where}: ${fault}`));
      await page.screenshot({
        path: path.join(SCREENSHOTS_FOLDER, `screen-${name}-${theme}-${size.width}.png`),
        animations: 'disabled',
      });
    }
  }
  return faults;
}

/** The screens in a few groups, each in a window of its own, so that no test runs for long. */
const GROUPS = [
  ['dashboard', 'new-quotation', 'history', 'detail', 'detail-formats', 'ask', 'call-log'],
  ['detail-catalogue', 'detail-comparison', 'call-log-entries', 'graph-in-menu'],
  ['customers', 'customer', 'us-profile', 'us-knowledge', 'items', 'terms', 'templates', 'graph'],
  ['community-board', 'community-dev', 'community-faq', 'assistant', 'hub'],
  ['settings-ai', 'settings-corpus', 'settings-graph', 'settings-update', 'settings-advanced'],
];

for (const group of GROUPS) {
  test(`every state reads and can be used at every size: ${group.join(', ')}`, async (t) => {
    const app = await openApp(t, { userState: { seenOnboarding: true, seenDashboardGuide: true } });
    const faults = [];
    for (const name of group) {
      await app.page.setViewportSize(SMALLEST_WINDOW);
      await SCREENS[name](app);
      faults.push(...(await checkEverySize(app, name)));
      await app.page.keyboard.press('Escape');
    }
    assert.deepEqual(faults, []);
  });
}

test('the onboarding and the welcome card read at every size', async (t) => {
  const app = await openApp(t, { connected: false });
  await app.sees('#onboard-modal');
  const faults = await checkEverySize(app, 'onboarding');
  await app.page.click('#ob-skip');
  faults.push(...(await checkEverySize(app, 'welcome')));
  assert.deepEqual(faults, []);
});

test('the top bar holds every button that can show, at every width from the smallest window up', async (t) => {
  const app = await openApp(t, { userState: { seenOnboarding: true, seenDashboardGuide: true } });
  const { page } = app;
  const show = (screens) =>
    page.evaluate((tabs) => {
      for (const tab of tabs) document.querySelector(`.nav-item[data-tab="${tab}"]`).hidden = false;
    }, screens);
  const faults = [];
  const besideTheBrand = [];
  // The knowledge map's button shows once it is opened from the settings; the others in builds that have them.
  for (const screens of [[], ['graph'], ['graph', 'mcp', 'jarvis', 'boards']]) {
    await show(screens);
    for (let width = SMALLEST_WINDOW.width; width <= 1600; width += 8) {
      await page.setViewportSize({ width, height: SMALLEST_WINDOW.height });
      await drawn(page);
      const found = (await page.evaluate(layoutFaults)).filter((fault) => /topnav|topbar|window/.test(fault));
      faults.push(...found.map((fault) => `${screens.join('+')} at ${width}: ${fault}`));
      if (await page.evaluate(() => !document.querySelector('.topbar.nav-below'))) besideTheBrand.push(width);
    }
  }
  assert.deepEqual(faults, []);
  // Where the buttons fit beside the brand, they stay there rather than taking a line of the screen.
  assert.ok(
    besideTheBrand.includes(SMALLEST_WINDOW.width) && besideTheBrand.includes(1600),
    `${besideTheBrand}`,
  );
});

test('the history reads at every width down to a window of 800 × 600, below the smallest', async (t) => {
  const app = await openApp(t, { userState: { seenOnboarding: true, seenDashboardGuide: true } });
  const { page } = app;
  await app.goTo('quotations');
  await app.sees('#q-rows .history-title');
  const faults = [];
  for (let width = 800; width <= SMALLEST_WINDOW.width + 100; width += 8) {
    await page.setViewportSize({ width, height: 600 });
    await drawn(page);
    faults.push(...(await page.evaluate(layoutFaults)).map((fault) => `${width}: ${fault}`));
  }
  assert.deepEqual(faults, []);
});
