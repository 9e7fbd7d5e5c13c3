// The signed page as the customer prints it: Chromium's print to PDF, read back with poppler.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from '../support/browser.js';
import { Driver } from '../support/driver.js';
import { PATIENCE_MS } from '../support/eventually.js';
import { Home } from '../support/home.js';
import { SCREENSHOTS_FOLDER } from '../support/screenshots.js';

const browser = await launchBrowser();
after(() => browser.close());

/** A stamp and a signature, as the owner uploads them. */
const image = (svg) => `data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}`;
const PROFILE = {
  name: '새봄포장',
  bizRegNo: '123-45-67890',
  ceo: '김새봄',
  address: '서울특별시 성동구 성수이로 77, 3층',
  phone: '02-555-0100',
  email: 'sales@saebom.example',
  contactName: '박담당',
  contactPhone: '010-1234-5678',
  contactEmail: 'park@saebom.example',
  stampDataUrl: image(
    '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><circle cx="60" cy="60" r="54" fill="none" stroke="#d00" stroke-width="8"/><text x="60" y="72" font-size="32" text-anchor="middle" fill="#d00">새봄</text></svg>',
  ),
  signatureDataUrl: image(
    '<svg xmlns="http://www.w3.org/2000/svg" width="160" height="50"><path d="M5 40 C 40 0, 60 60, 100 20 S 150 30, 155 10" stroke="#123" stroke-width="4" fill="none"/></svg>',
  ),
};

const line = (number) => ({
  name: `골판지 상자 ${number}호`,
  spec: `${300 + number * 20}×${200 + number * 10}×150 mm`,
  qty: 100 * number,
  unit: '개',
  unitPrice: 1200 + number * 150,
  amount: 100 * number * (1200 + number * 150),
  note: number % 2 ? '로고 1도 인쇄' : '',
});

function quotationWith(lines, note) {
  return {
    id: 'q1',
    customerId: 'c1',
    title: '누리상사 포장 상자 견적',
    version: 2,
    createdAt: '2025-03-04T01:00:00.000+00:00',
    requestSummary: '제품 출고용 골판지 상자와 완충재를 수량별로 요청',
    items: Array.from({ length: lines }, (_, index) => ({ ...line(index + 1), ...(note && { note }) })),
    terms: {
      deliveryDate: '발주 후 영업일 10일',
      paymentTerms: '납품 후 30일 이내 현금',
      validUntil: '발행일로부터 30일',
    },
    replyDraft:
      '안녕하세요, 새봄포장 박담당입니다.\n요청하신 상자 견적을 보내드립니다.\n\n수량이 늘면 단가를 다시 맞춰 드리겠습니다.\n검토 후 연락 부탁드립니다.\n감사합니다.',
  };
}

/** Exports the signed page and prints it to PDF; gives the text of each printed page. */
/** The signed page of the quotation q1 that `home` holds, exported by the driver and open in the browser. */
async function openSignedExport(t, home) {
  home.writeUserState({ seedOptOut: true });
  home.writeConfig({});
  const driver = new Driver(home);
  const page = await browser.newPage();
  page.setDefaultTimeout(PATIENCE_MS);
  t.after(async () => {
    await page.close();
    await driver.stop();
    home.remove();
  });
  const { path: exported } = await driver.call('quotation_export_pdf_signed', { id: 'q1' });
  await page.goto(pathToFileURL(exported).href);
  return page;
}

async function printSigned(t, lines, note) {
  const home = new Home();
  home.writeCollection('customers', [{ id: 'c1', name: '누리상사' }]);
  home.writeCollection('quotations', [quotationWith(lines, note)]);
  home.write(path.join(home.localFolder, 'data/companyProfile.json'), JSON.stringify(PROFILE));
  const page = await openSignedExport(t, home);
  // Named for the process too: copies of this file that run at once would print over each other's files.
  const pdf = path.join(SCREENSHOTS_FOLDER, `signed-${lines}-lines-${note?.length ?? 0}-${process.pid}.pdf`);
  fs.mkdirSync(path.dirname(pdf), { recursive: true });
  await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
  const count = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);
  return Array.from({ length: count }, (_, index) =>
    execFileSync('pdftotext', ['-f', `${index + 1}`, '-l', `${index + 1}`, pdf, '-'], { encoding: 'utf8' }),
  );
}

test('a quotation of up to ten lines prints on one A4 page', async (t) => {
  for (const lines of [5, 10]) {
    const pages = await printSigned(t, lines);
    assert.equal(pages.length, 1, `${lines} lines printed on ${pages.length} pages`);
  }
});

test('the signature never stands alone on a printed page: the totals go with it', async (t) => {
  for (const lines of [14, 18, 22, 26]) {
    const pages = await printSigned(t, lines);
    const signed = pages.findIndex((text) => text.includes('서명 · 확인'));
    assert.notEqual(signed, -1, `no signature in ${lines} lines`);
    assert.match(pages[signed], /공급가액[\s\S]*합계/, `${lines} lines: the signature's page has no totals`);
  }
});

test('the totals never start a page: the last two lines of the table go with them', async (t) => {
  // Notes of two to four lines in each row move the end of the table across the foot of the first page.
  for (const repeats of [2, 3, 4]) {
    const pages = await printSigned(t, 12, '설치 및 시운전 포함, 현장 반입 조건 '.repeat(repeats));
    const totals = pages.findIndex((text) => text.includes('공급가액'));
    assert.match(
      pages[totals],
      /골판지 상자 11호[\s\S]*골판지 상자 12호[\s\S]*공급가액/,
      `notes ×${repeats}`,
    );
  }
});

test("a title's open override turns none of the page's own words around", async (t) => {
  const home = new Home();
  home.writeCollection('customers', [{ id: 'c1', name: '누리상사\u202e' }]);
  home.writeCollection('quotations', [{ ...quotationWith(1), title: '견적\u202e' }]);
  const page = await openSignedExport(t, home);
  // Where the words stand on the sheet, left to right, as the customer reads them.
  const order = await page.evaluate(() => {
    const meta = document.querySelector('.doc-meta');
    const place = (word) => {
      const node = [...meta.childNodes].find((child) => child.textContent.includes(word));
      const range = document.createRange();
      const at = node.textContent.indexOf(word);
      range.setStart(node.firstChild ?? node, at);
      range.setEnd(node.firstChild ?? node, at + word.length);
      return range.getBoundingClientRect().left;
    };
    return [place('견적'), place('v2'), place('작성일')];
  });
  assert.ok(order[0] < order[1] && order[1] < order[2], `title, version, date at ${order}`);
});
