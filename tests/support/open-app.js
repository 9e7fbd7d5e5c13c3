// What a browser test imports:
//
//   test('saves a customer', async (t) => {
//     const app = await openApp(t, { sampleData: false });
//     await app.goTo('customers');
//     ...
//   });
//
// The test fails on any console error or uncaught exception that it has not claimed with `expectError`.
import assert from 'node:assert/strict';
import { after } from 'node:test';

import { App } from './app.js';
import { launchBrowser } from './browser.js';
import { eventually } from './eventually.js';

/** Text that creates an element, and so fails `assertNoInjectedMarkup`, wherever it is not escaped. */
export const HOSTILE_TEXT = `"'></textarea><i data-injected>x</i>&amp;`;

let browser;
after(async () => (await browser)?.close());

/** Starts an App (see there for the options) that ends with the test. */
export async function openApp(t, options) {
  browser ??= launchBrowser();
  const app = new App();
  t.after(async () => {
    await app.close();
    assert.deepEqual(app.errors, [], 'the page reported errors');
  });
  await app.start(await browser, options);
  return app;
}

/** Waits for an error of the page that the test caused on purpose, and takes it off the list. */
export async function expectError(app, pattern) {
  await eventually(() => app.errors.some((error) => pattern.test(error)));
  app.errors = app.errors.filter((error) => !pattern.test(error));
}

export async function assertNoInjectedMarkup(app) {
  assert.equal(await app.page.locator('[data-injected]').count(), 0, 'outside text became markup');
}
