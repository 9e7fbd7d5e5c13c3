// The exported page as a customer opens it: it fetches nothing from anywhere, and still prints.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../support/browser.js';
import { Driver } from '../support/driver.js';
import { PATIENCE_MS } from '../support/eventually.js';
import { Home } from '../support/home.js';
import { startHttpPeer } from '../support/http-peer.js';

const browser = await launchBrowser();
after(() => browser.close());

const STAMP = `data:image/svg+xml;base64,${Buffer.from(
  '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80"><circle cx="40" cy="40" r="36" fill="#d00"/></svg>',
).toString('base64')}`;

test('the page fetches nothing, not even a picture that an older profile kept as an address, and still prints', async (t) => {
  const tracker = await startHttpPeer(() => ({ headers: { 'content-type': 'image/png' }, body: '' }));
  t.after(() => tracker.close());
  const home = new Home();
  home.writeCollection('customers', [{ id: 'c1', name: '누리상사' }]);
  home.writeCollection('quotations', [
    {
      id: 'q1',
      customerId: 'c1',
      title: '상자 견적',
      version: 1,
      items: [{ name: '상자', qty: 1, unitPrice: 100 }],
    },
  ]);
  // As an earlier version stored it: any text went into the profile.
  home.write(
    path.join(home.localFolder, 'data/companyProfile.json'),
    JSON.stringify({
      name: '새봄포장',
      logoDataUrl: `${tracker.url}/logo.png?customer=c1`,
      signatureDataUrl: `x" onerror="fetch('${tracker.url}/script')`,
      stampDataUrl: STAMP,
    }),
  );
  home.writeUserState({ seedOptOut: true });
  home.writeConfig({});
  const driver = new Driver(home);
  const page = await browser.newPage();
  page.setDefaultTimeout(PATIENCE_MS);
  // A blocked load would be a violation too: the page should not even try.
  await page.addInitScript(() => {
    window.printed = 0;
    window.print = () => (window.printed += 1);
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      window.violations.push(`${event.violatedDirective} ${event.blockedURI}`),
    );
  });
  t.after(async () => {
    await page.close();
    await driver.stop();
    home.remove();
  });

  for (const command of ['quotation_export_pdf_signed', 'quotation_export_pdf_preview']) {
    const { path: exported } = await driver.call(command, { id: 'q1' });
    await page.goto(pathToFileURL(exported).href, { waitUntil: 'load' });
    const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    assert.match(policy ?? '', /default-src 'none'/, command);
    await page.click('.print-controls button');
    assert.equal(await page.evaluate(() => window.printed), 1, `${command}: the print button did nothing`);
    if (command.endsWith('signed')) {
      // Our own picture still shows.
      assert.ok(await page.evaluate(() => document.querySelector('img.sig-stamp-overlay')?.naturalWidth > 0));
    }
    assert.deepEqual(await page.evaluate(() => window.violations), [], command);
  }
  assert.deepEqual(
    tracker.requests.map(({ path: asked }) => asked),
    [],
  );
});
