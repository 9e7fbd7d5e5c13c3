// One click makes one call: a button that writes, exports, sends or opens takes no second click while its
// work runs, however quickly the owner clicks again.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CommunityPeer } from '../support/community-peer.js';
import { eventually } from '../support/eventually.js';
import { CUSTOMER, draftOf, openAppWith, openDetail, quotationOf } from '../support/quotations.js';

const openFormats = (app) => app.page.click('#qd-formats summary');

/** The buttons, each with the command that one click of it calls once, in the order in which they are tried. */
const BUTTONS = {
  'the quotation screens': [
    {
      caption: '견적 이력 · ✍ PDF',
      open: (app) => app.goTo('quotations'),
      button: '#q-rows tr.clickable button[data-action="0"]',
      command: 'quotation_export_pdf_signed',
    },
    {
      caption: '내보내기 알림 · 폴더 열기',
      // The notices let clicks through, so the link is clicked twice in a row as a double click would.
      doubleClick: async (app) => {
        const link = app.page.locator('.toast a', { hasText: '폴더 열기' }).last();
        await link.dispatchEvent('click');
        await link.dispatchEvent('click');
      },
      command: 'quotation_reveal_in_folder',
    },
    { caption: '📁 저장 폴더 열기', button: '#q-open-exports', command: 'quotation_reveal_in_folder' },
    {
      caption: '✍ 한국어 최종본 PDF',
      open: (app) => openDetail(app, '견적 1'),
      button: '#qd-pdf-signed',
      command: 'quotation_export_pdf_lang',
    },
    {
      caption: '📄 미리보기 PDF',
      open: openFormats,
      button: '#qd-pdf-preview',
      command: 'quotation_export_pdf_lang',
    },
    { caption: '📊 엑셀', open: openFormats, button: '#qd-xlsx', command: 'quotation_export_xlsx' },
    { caption: '📝 Word', open: openFormats, button: '#qd-docx', command: 'quotation_export_docx' },
    {
      caption: '📧 메일 보내기',
      button: '#qd-mail',
      // The mail asks first whether the page goes with it; that answer is double-clicked too.
      doubleClick: async (app) => {
        await app.page.dblclick('#qd-mail');
        await app.page.dblclick('#choice-modal button[data-choice="plain"]');
      },
      command: 'quotation_compose_mail',
    },
    { caption: '견적 삭제', button: '#qd-delete', command: 'quotation_soft_delete' },
  ],
  'the customers screen': [
    {
      caption: '+ 추가 (고객사)',
      open: (app) => {
        app.reply('새 상사', '새 상사');
        return app.goTo('customers');
      },
      button: '#cust-add',
      command: 'customer_save',
    },
    {
      caption: '메모 저장',
      open: (app) => app.page.fill('#cust-notes', '급함'),
      button: '#cust-notes-save',
      command: 'customer_save',
    },
    {
      caption: '이름 변경',
      open: (app) => app.reply('새 이름', '새 이름'),
      button: '#cust-rename',
      command: 'customer_save',
    },
    { caption: '고객사 삭제', button: '#cust-delete', command: 'customer_remove' },
  ],
  'the drafts, the records and the settings': [
    {
      caption: '새 드래프트',
      open: (app) => app.goTo('new'),
      button: '#dt-new',
      command: 'draft_tab_save',
    },
    {
      caption: '견적 저장',
      open: (app) => app.page.click('.draft-tab-open >> text=상자'),
      button: '#draft-save',
      command: 'quotation_save',
    },
    {
      caption: '품목 추가',
      open: async (app) => {
        await app.goTo('items');
        await app.page.fill('#item-name', '테이프');
      },
      button: '#item-form button',
      command: 'item_save',
    },
    { caption: '품목 삭제', button: '#items-list [data-action="remove"]', command: 'item_remove' },
    {
      caption: '회사 프로필 저장',
      open: (app) => app.goTo('us', 'profile'),
      button: '#cp-prof-save',
      command: 'company_profile_set',
    },
    {
      caption: 'OpenAI 핑 테스트',
      open: (app) => app.goTo('settings', 'ai'),
      button: '#oa-test',
      command: 'llm_test_call',
    },
    {
      caption: '자료 폴더 모두 지우기',
      open: (app) => app.goTo('settings', 'corpus'),
      button: '#cp-clear',
      command: 'corpus_clear',
    },
    {
      caption: 'graph.json 내보내기',
      open: async (app) => {
        await app.goTo('graph');
        await app.page.click('#gr-exports summary');
      },
      button: '#gr-export-json',
      command: 'graph_export_json',
    },
    {
      caption: '지식맵 전체 초기화',
      open: (app) => app.goTo('settings', 'graph'),
      button: '#gr-clear',
      command: 'graph_clear',
    },
  ],
};

/**
 * Holds back the calls of the command while the button is double-clicked, and answers how many calls the
 * double click made once they have all been answered. Any second call would come right after the first, well
 * before the first's answer, since both clicks reach the page before anything is answered.
 */
async function callsOfADoubleClick(app, { button, command, doubleClick }) {
  const before = app.callsOf(command).length;
  let release;
  const released = new Promise((resolve) => (release = resolve));
  let answered = 0;
  const stopHolding = app.intercept(command, (args, proceed) =>
    released.then(proceed).finally(() => answered++),
  );
  await (doubleClick ? doubleClick(app) : app.page.dblclick(button));
  await eventually(() => app.callsOf(command).length > before);
  release();
  await eventually(() => answered === app.callsOf(command).length - before);
  stopHolding();
  return app.callsOf(command).length - before;
}

/** Enter pressed again and again in a field, as a held key repeats it. */
const holdEnter = (field) => async (app) => {
  for (let press = 0; press < 4; press++) await app.page.press(field, 'Enter');
};

/** Opens `screen`, clicks `opener` there and types `text` into `field`. */
const typingInto = (screen, opener, field, text) => async (app) => {
  await app.goTo(screen);
  if (opener) await app.page.click(opener);
  await app.page.fill(field, text);
};

/** Stores a record past the page, and opens its row on `screen` for editing. */
const editingRow = (command, obj, screen) => async (app) => {
  await app.call(command, { obj });
  await app.goTo(screen);
  await app.page.click(`#${screen}-list [data-action="edit"]`);
};

/** Keys and clicks that repeat an intent before its first call has been answered. */
const REPEATS = [
  {
    caption: 'Enter held in an items row being edited',
    open: editingRow('item_save', { name: '테이프', defaultUnit: '개', defaultUnitPrice: 100 }, 'items'),
    doubleClick: holdEnter('#items-list input[name="name"]'),
    command: 'item_save',
  },
  {
    caption: 'Enter held in a terms row being edited',
    open: editingRow('term_save', { term: '견적', definition: '가격 제안' }, 'terms'),
    doubleClick: holdEnter('#terms-list input[name="term"]'),
    command: 'term_save',
  },
  {
    caption: 'Enter held in the community key field',
    open: typingInto('community', null, '#cm-credential-input', 'community-key'),
    doubleClick: holdEnter('#cm-credential-input'),
    command: 'llm_set_key',
  },
  {
    caption: '지식 질문 · 질문',
    open: typingInto('new', '#nq-panel summary', '#nq-question', '상자 단가는?'),
    button: '#nq-ask',
    command: 'graph_query',
  },
  {
    caption: '지식맵 · 키워드 설명',
    open: typingInto('graph', '#gr-tools summary', '#gr-explain-node', '상자'),
    button: '#gr-explain-go',
    command: 'graph_explain',
  },
  {
    caption: '✉️ 개발자에게 한마디 · 메일',
    open: (app) => app.goTo('community', 'dev'),
    button: '#cm-mail',
    command: 'app_open_external',
  },
  {
    caption: '설정 · 지원 채널',
    open: (app) => app.goTo('settings'),
    button: '#support-link',
    command: 'app_open_external',
  },
  {
    caption: '▶ 실행 (zud), clicked three times',
    open: typingInto('jarvis', '#jv-toggle-typing', '#jv-input', '누리상사 견적 보여줘'),
    doubleClick: (app) => app.page.click('#jv-run', { clickCount: 3 }),
    command: 'jarvis_run',
  },
];

const draftTab = {
  id: 't1',
  title: '상자',
  customerName: '새 상사',
  requestText: '상자 100개',
  draft: draftOf(),
};

test('a double click on a button that writes, exports, sends or opens makes one call', async (t) => {
  for (const [where, buttons] of Object.entries(BUTTONS)) {
    await t.test(where, async (t) => {
      const app = await openAppWith(t, {
        customers: [CUSTOMER],
        quotations: [quotationOf(1)],
        draftTabs: [draftTab],
      });
      const calls = {};
      for (const row of buttons) {
        await row.open?.(app);
        if (row.button) await app.page.waitForSelector(`${row.button}:not([disabled])`);
        calls[row.caption] = await callsOfADoubleClick(app, row);
      }
      assert.deepEqual(calls, Object.fromEntries(buttons.map(({ caption }) => [caption, 1])));
    });
  }
});

test('Enter held in a field, or a triple click, makes one call', async (t) => {
  const board = await CommunityPeer.start(t, { posts: [] });
  const config = {
    ...board.config({ developerEmail: 'dev@maker.example' }),
    branding: { appName: '말랑AI', supportUrl: 'https://support.maker.example' },
  };
  const app = await openAppWith(t, {}, { config });
  const calls = {};
  for (const row of REPEATS) {
    await row.open(app);
    if (row.button) await app.page.waitForSelector(`${row.button}:not([disabled])`);
    calls[row.caption] = await callsOfADoubleClick(app, row);
  }
  assert.deepEqual(calls, Object.fromEntries(REPEATS.map(({ caption }) => [caption, 1])));
});
