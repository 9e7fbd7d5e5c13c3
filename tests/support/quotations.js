// Records and page helpers for the tests of the quotation screens.
import assert from 'node:assert/strict';

import { eventually } from './eventually.js';
import { openApp } from './open-app.js';

export function line(name, qty, unitPrice, more) {
  const amount = qty == null || unitPrice == null ? null : qty * unitPrice;
  return { name, spec: '', qty, unit: '개', unitPrice, amount, costCategory: 'material', note: '', ...more };
}

export const priceQuestion = (id, itemIndex) => ({
  id,
  itemIndex,
  field: 'unitPrice',
  question: `${itemIndex + 1}번 품목의 단가는 얼마입니까?`,
  promoteAs: 'itemPrice',
  answered: false,
});

/** A draft as the model writes it. */
export const draftOf = (more) => ({
  title: '누리상사 포장 상자 견적서',
  summary: '상자와 스티커 제작',
  items: [line('포장 상자', 100, 1500, { costPrice: 1000 }), line('스티커', 200, null)],
  terms: { deliveryDate: '영업일 7일', paymentTerms: '30일', validUntil: '14일' },
  reply: '견적서를 보내드립니다.',
  openQuestions: [],
  ...more,
});

/** The stored quotation "q<number>" of the customer "c1"; a higher number is newer. */
export const quotationOf = (number, more) => ({
  id: `q${number}`,
  customerId: 'c1',
  version: 1,
  title: `견적 ${number}`,
  requestText: '상자 100개 부탁드립니다.',
  items: [line('포장 상자', 100, 1500)],
  terms: {},
  replyDraft: '견적서를 보내드립니다.',
  openQuestions: [],
  status: 'draft',
  createdAt: new Date(Date.UTC(2025, 0, 1, number)).toISOString(),
  ...more,
});

export const CUSTOMER = { id: 'c1', name: '누리상사', contactEmail: 'order@nuri.example' };

/** Starts the application with exactly these records, given by collection, and any options of openApp. */
export async function openAppWith(t, collections, options) {
  const prepare = ({ home }) => {
    for (const [name, records] of Object.entries({ customers: [CUSTOMER], ...collections })) {
      home.writeCollection(name, records);
    }
  };
  const app = await openApp(t, { ...options, sampleData: false, prepare });
  await app.page.evaluate(keepNotices);
  return app;
}

/** Runs in the page: toasts stay, however slow the machine is, and let clicks through. */
export function keepNotices() {
  const { setTimeout } = window;
  window.setTimeout = (action, delay) => (delay >= 2500 ? 0 : setTimeout(action, delay));
  document.head.appendChild(document.createElement('style')).textContent = '.toast { pointer-events: none }';
}

/** Answers the page's own dialog of several choices by the caption of a button. */
export const choose = (app, caption) => app.page.click(`#choice-modal button:text-is("${caption}")`);

export const useToastAction = (app, label) =>
  app.page.locator('.toast a', { hasText: label }).last().dispatchEvent('click');

/**
 * A sentence in each language, long enough that the language shows. The English one stands for any code
 * that is not ours, as the translator asks for English then.
 */
const SENTENCES = {
  en: 'Here is the translated English version',
  ja: 'これは日本語に翻訳された文章です',
  'zh-CN': '这是翻译成简体中文的文字内容',
  vi: 'Đây là văn bản được dịch sang tiếng Việt',
  hi: 'यह हिंदी में अनुवादित पाठ है',
  ar: 'هذا هو النص المترجم إلى العربية',
  tr: 'Bu metin Türkçeye çevrilmiştir',
  fr: 'Voici la traduction en français',
  ms: 'Ini ialah terjemahan dalam bahasa Melayu',
};

/** A model that translates by putting a sentence in the target language before every text. */
export const translator = ({ messages }) => {
  const sentence = SENTENCES[JSON.parse(messages.at(-1).content).targetCode] ?? SENTENCES.en;
  return JSON.parse(messages.at(-1).content, (key, value) =>
    typeof value === 'string' && value ? `${sentence}: ${value}` : value,
  );
};

/** The input of a line in the table that is showing; `row` counts from 1. */
export const cell = (app, row, field) =>
  app.page.locator(`.tab.active .line-table tbody tr:nth-child(${row}) [name="${field}"]`);

/** Types a figure into a field and presses Enter, which has the page read it, as leaving the field does. */
export async function typeFigure(field, text) {
  await field.fill(text);
  await field.press('Enter');
}

const COMMA_DOUBT = '쉼표가 소수점인지 자릿수 구분인지 알 수 없습니다';
const LETTER_DOUBT = '숫자 사이에 글자가 섞여 있습니다';

/** Texts that the owner may type as a figure: what each reads as, or why it does not read. */
export const TYPED_FIGURES = [
  ['qty', '１０개', 10],
  ['qty', '열', 10],
  ['qty', '두 개', 2],
  ['qty', '½', 0.5],
  ['qty', '1,5', COMMA_DOUBT],
  ['qty', '3~5개', '두 가지 이상으로 읽힙니다'],
  ['unitPrice', '1.2k', 1200],
  ['unitPrice', '1.200,50', 1200.5],
  ['unitPrice', 'l,200', LETTER_DOUBT],
  ['costPrice', '5천', 5000],
  ['costPrice', '₩1,2OO', LETTER_DOUBT],
];

const validationOf = (field) => field.evaluate((input) => input.validationMessage);

/**
 * Types each of `TYPED_FIGURES` into the first line of the table that is showing. A text that reads is
 * stored as read; one that does not stays in its field, marked with the reason, and `storedLine()` keeps
 * the figure that it had.
 */
export async function typesEveryFigure(app, storedLine) {
  for (const [name, typed, read] of TYPED_FIGURES) {
    const before = (await storedLine())[name];
    const field = cell(app, 1, name);
    await typeFigure(field, typed);
    if (typeof read === 'number') {
      await eventually(async () => assert.equal((await storedLine())[name], read, typed));
      assert.equal(await validationOf(field), '', typed);
      continue;
    }
    await eventually(async () => assert.equal(await validationOf(field), read, typed));
    await field.blur();
    assert.equal(await field.inputValue(), typed);
    assert.equal((await storedLine())[name], before, typed);
  }
}

export const textsOf = async (app, selector) =>
  (await app.page.locator(selector).allInnerTexts()).map((text) => text.replace(/\s+/g, ' ').trim());

export const seesTexts = (app, selector, texts) =>
  eventually(async () => assert.deepEqual(await textsOf(app, selector), texts));

export const seesAlert = (app, text) => eventually(() => app.alerts.includes(text));

export const seesToast = (app, text) => eventually(() => app.toasts.some((toast) => toast.includes(text)));

export async function openDetail(app, title) {
  await app.goTo('quotations');
  await (await app.sees('#q-rows .history-title', title)).click();
  await app.sees('#qd-title', title);
}

/** Stops the page's timers, so that only a flush can save an edit. */
export async function freezeTimers(app) {
  await app.page.evaluate(() => (window.setTimeout = () => 0));
}

/** Holds back the page's calls of a command until the returned function is called. */
export function holdBack(app, command) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  app.intercept(command, (args, proceed) => released.then(proceed));
  return release;
}

/**
 * Runs in the page: what keeps the line table that is showing from being read and used, as texts. Each control
 * is scrolled to the lower edge of the window, where the floating toggles stand, and must be on top there; the
 * name field must have room for a name of twelve syllables, and no heading may be cut.
 */
export function lineTableFaults() {
  const faults = [];
  const table = document.querySelector('.tab.active .line-table');
  for (const control of table.querySelectorAll('[name], .line-remove')) {
    control.scrollIntoView({ block: 'end' });
    const { left, top, right, bottom } = control.getBoundingClientRect();
    for (const [x, y] of [
      [left + 2, top + 2],
      [right - 2, top + 2],
      [left + 2, bottom - 2],
      [right - 2, bottom - 2],
    ]) {
      const above = document.elementFromPoint(x, y);
      if (above !== control && !control.contains(above)) {
        faults.push(`${control.ariaLabel ?? control.title} lies under ${above?.id || above?.className}`);
        break;
      }
    }
  }
  const name = table.querySelector('[name="name"]');
  const style = getComputedStyle(name);
  const probe = document.body.appendChild(document.createElement('span'));
  probe.style.position = 'absolute';
  probe.style.font = style.font;
  probe.textContent = '가'.repeat(12);
  const room = name.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  if (room < probe.offsetWidth) faults.push(`the name shows ${room} px of ${probe.offsetWidth}`);
  probe.remove();
  for (const heading of table.querySelectorAll('th')) {
    if (heading.scrollWidth > heading.clientWidth) faults.push(`the heading ${heading.textContent} is cut`);
  }
  return faults;
}
