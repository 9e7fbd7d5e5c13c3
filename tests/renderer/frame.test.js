// Boot, navigation, themes and the error hooks.
import assert from 'node:assert/strict';
import test from 'node:test';

import { SMALLEST_WINDOW } from '../support/browser.js';
import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, expectError, HOSTILE_TEXT, openApp } from '../support/open-app.js';

test('boot shows the configured identity, and the navigation fits the smallest window', async (t) => {
  const branding = { appName: '누리 견적', supportUrl: 'https://help.example/' };
  const app = await openApp(t, { config: { branding } });
  const { page } = app;
  assert.equal(await page.title(), '누리 견적');
  await app.sees('#version-label', `v${(await app.call('app_info')).version}`);
  await app.sees('#conn-chip.ok', 'openai · gpt-4o-mini');

  await page.setViewportSize(SMALLEST_WINDOW);
  assert.deepEqual(
    await page
      .locator('.topnav .nav-item:visible')
      .evaluateAll((buttons) => buttons.map((each) => each.dataset.tab)),
    ['dashboard', 'new', 'quotations', 'customers', 'us', 'items', 'terms', 'company-template', 'community'],
  );
  assert.equal(await page.$eval('.topnav', (nav) => nav.scrollWidth - nav.clientWidth), 0);

  await app.goTo('settings');
  await page.click('#support-link');
  await eventually(() => app.driver.opened.includes(branding.supportUrl));
});

test('ids are unique and every form control has a name', async (t) => {
  const { page } = await openApp(t);
  const ids = await page.$$eval('[id]', (elements) => elements.map((element) => element.id));
  assert.deepEqual(
    ids.filter((id, index) => ids.indexOf(id) !== index),
    [],
  );
  const nameless = await page.$$eval('input:not([hidden]), select, textarea', (controls) =>
    controls
      .filter(
        (control) => !control.labels?.length && !control.matches('[aria-label], [aria-labelledby], [title]'),
      )
      .map((control) => control.outerHTML),
  );
  assert.deepEqual(nameless, []);
});

test('a failure during boot leaves only the error block, also for answers that come later', async (t) => {
  // The sidebar and the other first refreshes answer only once the block has replaced the page.
  let shown;
  const blockShown = new Promise((resolve) => (shown = resolve));
  const late = ['quotation_newest_per_customer', 'customer_list', 'llm_list_providers', 'llm_status'];
  const app = await openApp(t, {
    prepare: (app) => {
      app.refuse('dashboard_summary', HOSTILE_TEXT);
      for (const name of late) app.intercept(name, (args, proceed) => blockShown.then(proceed));
    },
  });
  await app.sees('body > pre:only-child', `초기화 오류: ${HOSTILE_TEXT}`);
  shown();
  await eventually(() => late.every((name) => app.callsOf(name).length > 0));
  await app.call('app_info');
  await assertNoInjectedMarkup(app);
  await expectError(app, /초기화 오류/);
  assert.equal(await app.page.locator('body > *').count(), 1);
});

test('a screen remembers its sub-tab and refreshes on every entry', async (t) => {
  const app = await openApp(t);
  await app.goTo('settings', 'update');
  await app.goTo('us', 'knowledge');
  await app.goTo('settings');
  assert.deepEqual(
    await app.page
      .locator('.subtab:visible, .subtab.active:empty')
      .evaluateAll((panes) =>
        panes.filter((pane) => pane.closest('.tab.active')).map((pane) => pane.dataset.sub),
      ),
    ['update'],
  );

  await app.goTo('dashboard');
  await app.call('customer_save', { obj: { name: '새 고객' } });
  await app.goTo('dashboard');
  await app.sees('#dash-customers', String((await app.call('customer_list')).length));
});

test('the theme follows the hour, cycles on a click and outlasts a restart', async (t) => {
  const app = await openApp(t, {
    prepare: (app) => app.page.clock.install({ time: new Date(2026, 0, 1, 18, 10) }),
  });
  const theme = async () => [
    await app.page.textContent('#theme-toggle-label'),
    await app.page.$eval('body', (body) => getComputedStyle(body).colorScheme),
  ];
  assert.deepEqual(await theme(), ['오토 (☀)', 'light']);
  await app.page.clock.fastForward('01:00:00');
  assert.deepEqual(await theme(), ['오토 (🌙)', 'dark']);

  await app.page.click('#theme-toggle');
  assert.deepEqual(await theme(), ['다크', 'dark']);
  await app.page.click('#theme-toggle');
  await app.restart();
  assert.deepEqual(await theme(), ['라이트', 'light']);
});

test('the page works without web storage', async (t) => {
  const denyStorage = () =>
    Object.defineProperty(window, 'localStorage', {
      get() {
        throw new Error('denied');
      },
    });
  const app = await openApp(t, { prepare: (app) => app.page.addInitScript(denyStorage) });
  await app.page.click('#theme-toggle', { clickCount: 2 });
  await app.sees('#theme-toggle-label', '다크');
});

test('a failure that no screen handles reaches the error reports', async (t) => {
  const app = await openApp(t);
  app.refuse('dashboard_summary', '읽기 실패');
  await app.goTo('dashboard');
  await expectError(app, /읽기 실패/);
  await eventually(async () => (await app.call('errors_list'))[0].message === '읽기 실패');
});
