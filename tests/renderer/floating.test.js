// The two panels above every screen: questions to the knowledge map, and the LLM call log.
import assert from 'node:assert/strict';
import test from 'node:test';

import { SMALLEST_WINDOW } from '../support/browser.js';
import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { openAppWith, openDetail, quotationOf } from '../support/quotations.js';

async function ask(app, question) {
  await app.page.fill('#gr-question', question);
  await app.page.press('#gr-question', 'Enter');
}

function writeStarGraph(home, centre, leaves) {
  const node = (label) => ({
    id: label,
    label,
    kind: 'item',
    aliases: [],
    chunkIds: [],
    scopes: ['internal'],
  });
  const edge = (label) => ({
    id: `to-${label}`,
    sourceId: centre,
    targetId: label,
    relation: '주문',
    scopes: ['internal'],
  });
  home.writeCollection('corpusGraphNodes', [centre, ...leaves].map(node));
  home.writeCollection('corpusGraphEdges', leaves.map(edge));
}

test('an answer lists six related keywords, which lead to their explanation', async (t) => {
  const leaves = Array.from({ length: 10 }, (_, index) => `상자${index} ${HOSTILE_TEXT}`);
  const app = await openApp(t, { prepare: ({ home }) => writeStarGraph(home, '누리패키지', leaves) });
  const { page } = app;
  app.llm.answerAlways(({ messages }) =>
    messages[0].content.includes('entities')
      ? { entities: ['누리패키지'] }
      : `**상자**입니다 ${HOSTILE_TEXT}`,
  );
  await page.click('#ask-toggle');
  await page.keyboard.type('누리패키지 품목');
  await page.keyboard.press('Enter');
  await app.sees('.ask-bubble.bot strong', '상자');
  assert.equal(await page.locator('.ask-related a').count(), 6);

  const label = await page.textContent('.ask-related a');
  await page.click('.ask-related a');
  await app.sees('#gr-explain-result b', label);
  await assertNoInjectedMarkup(app);

  await page.click('#ask-clear');
  await app.sees('#ask-chat', /^대화가 초기화되었습니다\.$/);

  const endsOf = (...labels) => labels.map((targetLabel) => ({ targetLabel }));
  app.intercept('graph_query', () => ({ answer: '허브입니다', edges: endsOf('허브', '상자', '허브', '') }));
  await ask(app, '허브');
  await app.sees('.ask-bubble.bot', '허브입니다');
  assert.deepEqual(await page.locator('.ask-related a').allTextContents(), ['허브', '상자']);
});

test("a question takes the panel's scope, else that of the knowledge-map screen", async (t) => {
  const app = await openApp(t);
  const { page } = app;
  app.intercept('graph_query', ({ scope }) => ({ answer: `범위 ${scope}`, fallback: true }));
  await page.click('#ask-toggle');
  await ask(app, '하나');
  await app.sees('.ask-bubble.bot', /^⚠ 직접 매칭되는 엔티티 없음 — 일반 응답:\s*범위 null/);

  await app.goTo('graph');
  await page.click('.gr-scope-btn[data-scope="internal"]');
  await ask(app, '둘');
  await page.click('#ask-scopes [data-scope="public"]');
  await ask(app, '셋');
  const [customer] = await page.selectOption('#ask-scope-customer', { index: 1 });
  await page.selectOption('#ask-scope-customer', '');
  assert.equal(await page.locator('#ask-scopes .active').count(), 0);
  await ask(app, '넷');
  await app.sees('.ask-bubble.bot', customer);
  assert.deepEqual(
    app.callsOf('graph_query').map(({ scope }) => scope),
    [null, 'internal', 'public', customer],
  );

  app.refuse('graph_query', HOSTILE_TEXT);
  await ask(app, '다섯');
  await app.sees('.ask-bubble.err', `실패: ${HOSTILE_TEXT}`);
});

test('the call log shows each call once, turns red on a failure, and can be copied and cleared', async (t) => {
  const app = await openApp(t, { prepare: (app) => app.page.clock.install() });
  const { page } = app;
  const callLlm = () => app.call('llm_test_call', { providerId: 'openai' }).catch(() => {});
  app.llm.answer(HOSTILE_TEXT);
  await callLlm();
  await page.click('#ask-toggle');
  await page.click('#dbg-toggle');
  await app.sees('#dbg-count', /^2건$/);
  assert.equal(await page.isVisible('#ask-panel'), false);
  assert.equal(await page.locator('#dbg-toggle.has-error').count(), 0);
  await page.click('.dbg-entry.res > summary');
  await page.click('.dbg-entry.res details > summary');
  await app.sees('.dbg-body', 'data-injected');
  await assertNoInjectedMarkup(app);

  // Every poll now brings the whole log again, as overlapping polls do.
  app.intercept('llm_debug_snapshot', () => app.call('llm_debug_snapshot'));
  await page.click('#dbg-close');
  app.llm.fail(404);
  await callLlm();
  await page.clock.fastForward(10_000);
  await app.sees('#dbg-toggle.has-error');
  await page.click('#dbg-toggle');
  await app.sees('.dbg-entry.res.err4', '404');
  await app.sees('.dbg-entry[open] .dbg-body');
  const entries = await app.call('llm_debug_snapshot');
  assert.equal(await page.locator('.dbg-entry').count(), entries.length);

  await page.click('#dbg-copy');
  const copied = await eventually(
    async () => (await page.evaluate(() => navigator.clipboard.readText())) || false,
  );
  assert.deepEqual(
    copied.split('\n\n').map((entry) => JSON.parse(entry)),
    entries,
  );

  await page.click('#dbg-clear');
  await app.sees('#dbg-list', /^아직 호출이 없습니다\.$/);
  await app.sees('#dbg-count', /^0건$/);
  await app.sees('#dbg-toggle:not(.has-error)');
});

test('Escape closes a floating panel wherever the focus is, and gives the focus back to its button', async (t) => {
  const app = await openApp(t);
  const { page } = app;
  for (const name of ['ask', 'dbg']) {
    for (const [where, moveFocus] of [
      ['a button of the panel', () => page.focus(`#${name}-panel button`)],
      ['the toggle', () => page.focus(`#${name}-toggle`)],
      ['the screen', () => page.click('section.tab.active h1')],
    ]) {
      await page.click(`#${name}-toggle`);
      await app.sees(`#${name}-panel`);
      await moveFocus();
      await page.keyboard.press('Escape');
      await app.sees(`#${name}-toggle:focus`);
      assert.equal(await page.isVisible(`#${name}-panel`), false, `${name}, from ${where}`);
    }
  }
});

test('notices stand beside the toggles, never over them', async (t) => {
  const app = await openAppWith(t, { quotations: [quotationOf(1)] });
  const { page } = app;
  await page.setViewportSize(SMALLEST_WINDOW);
  await openDetail(app, '견적 1');
  for (let count = 1; count <= 4; count++) {
    await page.click('#qd-copy-reply');
    await eventually(async () => (await page.locator('.toast').count()) === count);
  }
  const overlaps = await page.evaluate(() => {
    const boxes = (selector) =>
      [...document.querySelectorAll(selector)].map((each) => each.getBoundingClientRect());
    const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return boxes('.floating-toggle').flatMap((toggle) =>
      boxes('.toast').filter((toast) => meet(toast, toggle)),
    );
  });
  assert.deepEqual(overlaps, []);
});
