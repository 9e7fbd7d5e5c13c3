import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chooseFile } from '../support/choose-file.js';
import { eventually } from '../support/eventually.js';
import { LlmPeer } from '../support/llm-peer.js';
import { officeFixture } from '../support/paths.js';
import { draftOf, keepNotices, line, priceQuestion } from '../support/quotations.js';
import { DIALOG_TITLE, RealWindow } from '../support/real-window.js';

test('in the real window a request becomes a stamped quotation, and closing keeps the last edit', async (t) => {
  const llm = await LlmPeer.start();
  t.after(() => llm.close());
  const app = await RealWindow.create(t);
  app.home.writeConfig({ llm: llm.config() });
  // Otherwise the exported page would start this machine's browser.
  app.home.write(
    '.local/share/applications/none.desktop',
    '[Desktop Entry]\nType=Application\nName=None\nExec=true %u\n',
  );
  app.home.write('.config/mimeapps.list', '[Default Applications]\ntext/html=none.desktop\n');
  await app.start();
  const { page } = app;
  await page.evaluate(keepNotices);

  await page.click('.nav-item[data-tab="us"]');
  const base64 = officeFixture('picture.jpg').toString('base64');
  await page.evaluate(chooseFile, {
    inputId: 'cp-prof-stamp-in',
    name: '직인.jpg',
    type: 'image/jpeg',
    base64,
  });
  await page.sees('.toast.ok', '이미지 등록·저장됨');

  await page.click('.nav-item[data-tab="dashboard"]');
  await page.click('#btn-quick-new');
  await page.type('#new-customer-name', 'Nuri');
  await page.type('#new-request', '100 boxes and 200 stickers');
  llm.answer(draftOf({ openQuestions: [priceQuestion('ask', 1)] }));
  await page.click('#btn-draft');
  // Enter has the quantity read, as leaving the field would.
  await page.type('#draft-items [name="qty"]', '120\uE007');
  await page.sees('#draft-total', '180,000');
  await page.type('#draft-questions input', '300');
  await page.click('#draft-questions button');
  await page.sees('#qd-meta', '공급가액 240,000 원');

  llm.answer(draftOf({ items: [line('포장 상자', 200, 1500)] }));
  await page.type('#qd-revision', 'only boxes, but 200');
  await page.click('#qd-revise');
  await page.sees('#qd-diff', '공급가액 240,000 → 300,000');
  await page.click('#qd-pdf-signed');
  await page.sees('.toast', 'HTML 로 저장됨');
  const exported = await page.evaluate(
    () =>
      [...document.querySelectorAll('.toast-body')].find((body) => body.textContent.endsWith('.html'))
        .textContent,
  );
  const { stampDataUrl } = (await app.invoke('company_profile_get')).ok;
  assert.ok(app.home.read(exported).includes(stampDataUrl), 'the signed page carries the stamp');

  // WebDriver's own click would wait for the dialog that it opens.
  await page.evaluate(() => void setTimeout(() => document.getElementById('qd-delete').click(), 200));
  await app.display.answer(DIALOG_TITLE, 'Return');
  await page.sees('.toast.warn', '↺ 복구');
  await eventually(() => page.evaluate(() => !document.querySelector('.qs-entry.active')));
  await page.evaluate(() => document.querySelector('.toast.warn a').click());
  await page.sees('.qs-entry', 'v2');

  await page.click('.qs-entry');
  await page.sees('#qd-title', 'v2');
  await page.evaluate(() => void (window.setTimeout = () => 0));
  await page.type('#qd-items [name="unitPrice"]', '1400');
  assert.equal(await app.close(), 0);

  await app.start();
  await app.page.click('.qs-entry');
  await app.page.sees('#qd-meta', '공급가액 280,000 원');
});
