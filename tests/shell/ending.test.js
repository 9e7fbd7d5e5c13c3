// Ending the program from outside its window, as a desktop does at logout and a terminal on Ctrl+C.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { eventually } from '../support/eventually.js';
import { CUSTOMER, draftOf, quotationOf } from '../support/quotations.js';
import { RealWindow } from '../support/real-window.js';
import { SessionManager } from '../support/session-manager.js';

/** The window, not started yet, on these records, without the sample data and the first-start guide. */
async function prepareWindow(t) {
  const app = await RealWindow.create(t);
  app.home.writeUserState({ seenOnboarding: true, seedOptOut: true });
  app.home.writeCollection('customers', [CUSTOMER]);
  app.home.writeCollection('quotations', [quotationOf(1)]);
  const draft = draftOf({ items: draftOf().items.slice(0, 1) });
  app.home.writeCollection('draftTabs', [{ id: 't1', title: '상자', customerName: '새 상사', draft }]);
  return app;
}

const openWindow = async (t) => (await prepareWindow(t)).start();

/** The fields whose edits wait for a pause in typing before they are stored, and how to reach each. */
const FIELDS = [
  {
    name: "a draft line's quantity",
    field: '#draft-items [name="qty"]',
    typed: '7',
    open: (page) => page.click('.nav-item[data-tab="new"]'),
  },
  {
    name: "a stored quotation's unit price",
    field: '#qd-items [name="unitPrice"]',
    typed: '9',
    open: async (page) => {
      await page.click('.nav-item[data-tab="quotations"]');
      await page.click('#q-rows tr.clickable .history-title');
    },
  },
  {
    name: "a customer's notes",
    field: '#cust-notes',
    typed: '급함',
    open: async (page) => {
      await page.click('.nav-item[data-tab="customers"]');
      await page.click('.cust-card[data-id="c1"]');
    },
  },
];

const valueOf = (field) => document.querySelector(field)?.value;

const [, , NOTES] = FIELDS;

/** How a service manager asks: SIGTERM alone, or with SIGHUP right after it where it is set to send both. */
const ENDINGS = [['SIGTERM'], ['SIGTERM', 'SIGHUP']];

test('SIGTERM right after typing keeps what was typed, also with SIGHUP on its heels', async (t) => {
  for (const signals of ENDINGS) {
    for (const { name, field, typed, open } of FIELDS) {
      await t.test(`${signals.join(' + ')}: ${name}`, async (t) => {
        const app = await openWindow(t);
        await open(app.page);
        await app.page.type(field, typed);
        for (const signal of signals) app.signal(signal);
        assert.deepEqual(await app.ended(signals.join(' + ')), { code: 0, signal: null });
        // One end, whichever signal the kernel delivered first.
        assert.equal(app.trace.match(/ending on SIG/g).length, 1);

        await app.start();
        await open(app.page);
        await eventually(async () => assert.equal(await app.page.evaluate(valueOf, field), typed));
      });
    }
  }
});

test('SIGINT and SIGHUP close as the window does, and wait for the page only so long', async (t) => {
  for (const signal of ['SIGINT', 'SIGHUP']) {
    await t.test(signal, async (t) => {
      const app = await openWindow(t);
      await app.page.evaluate(() => {
        const { invoke, onClose } = window.__TALLYDESK__;
        onClose(() => invoke('term_save', { obj: { term: '마지막' } }));
        onClose(() => new Promise(() => {}));
      });
      assert.deepEqual(await app.end(signal), { code: 0, signal: null });
      assert.equal(app.home.readCollection('terms').at(-1).term, '마지막');
    });
  }
});

test('Ctrl+C pressed again ends at once; any other signal while ending is the same end', async (t) => {
  const cases = [
    ['SIGINT', 'SIGINT', { code: null, signal: 'SIGINT' }],
    ['SIGTERM', 'SIGINT', { code: 0, signal: null }],
    ['SIGHUP', 'SIGTERM', { code: 0, signal: null }],
  ];
  for (const [first, second, ending] of cases) {
    await t.test(`${first}, then ${second}`, async (t) => {
      const app = await openWindow(t);
      // The page never ends its close: only the signal itself, or the page's patience, ends the program.
      await app.page.evaluate(() => window.__TALLYDESK__.onClose(() => new Promise(() => {})));
      app.signal(first);
      await eventually(() => app.trace.includes(`ending on ${first}`));
      assert.deepEqual(await app.end(second), ending);
    });
  }
});

test("the end of the desktop's session keeps what was typed, and the manager waits for it", async (t) => {
  const app = await prepareWindow(t);
  const session = await SessionManager.start(t, app.home);
  const env = { DBUS_SESSION_BUS_ADDRESS: session.address };
  await app.start({ env });
  await session.hears('registered ai.velmont.mallang');
  await NOTES.open(app.page);
  await app.page.type(NOTES.field, NOTES.typed);
  session.endSession();
  assert.deepEqual(await app.ended('the end of the session'), { code: 0, signal: null });
  // Asked whether it may end, and then told that it ends: the program answered both, the second time once the
  // page had stored the notes.
  await session.hears('ready 2');
  assert.deepEqual(
    session.said.filter((line) => line.startsWith('ready')),
    ['ready 1', 'ready 2'],
  );

  await app.start({ env });
  await NOTES.open(app.page);
  await eventually(async () => assert.equal(await app.page.evaluate(valueOf, NOTES.field), NOTES.typed));
});
