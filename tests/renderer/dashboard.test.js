import assert from 'node:assert/strict';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { startHttpPeer } from '../support/http-peer.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';

const counters = (app) => app.page.locator('[data-tab="dashboard"] .card-value').allTextContents();

test('an empty store shows zeros, and a dismissed guide stays away', async (t) => {
  const app = await openApp(t, { sampleData: false });
  assert.deepEqual(await counters(app), ['0', '0', '0', '0']);
  await app.sees('#dash-recent', '아직 생성된 견적이 없습니다.');

  await app.page.click('#ob-dismiss');
  await eventually(async () => (await app.call('user_state_get', { key: 'seenDashboardGuide' })) === true);
  await app.restart();
  await app.page.evaluate(() => window.api.user.get('seenDashboardGuide'));
  assert.equal(await app.page.isVisible('#onboarding-card'), false);
});

test('counts the records and lists the five newest quotations as text', async (t) => {
  const quotations = [1, 2, 3, 4, 5, 6].map((day) => ({
    id: `q${day}`,
    title: day === 6 ? HOSTILE_TEXT : `견적 ${day}`,
    version: day,
    customerId: day === 5 ? 'gone' : 'kept',
    status: day <= 2 ? 'delivered' : 'draft',
    createdAt: `2026-03-0${day}T12:00:00Z`,
    items: [],
  }));
  const prepare = ({ home }) => {
    home.writeCollection('quotations', quotations);
    home.writeCollection('customers', [
      { id: 'kept', name: HOSTILE_TEXT },
      { id: 'gone', name: '삭제됨', deletedAt: '2026-03-07T00:00:00Z' },
    ]);
    home.writeCollection('items', [{ id: 'i' }]);
    home.writeCollection('terms', [{ id: 't' }]);
  };
  const app = await openApp(t, { sampleData: false, prepare });
  const column = (number) => app.page.locator(`#dash-recent td:nth-child(${number})`).allTextContents();
  assert.deepEqual(await counters(app), ['1', '6', '4', '2']);
  assert.deepEqual(await column(1), [HOSTILE_TEXT, '견적 5', '견적 4', '견적 3', '견적 2']);
  assert.deepEqual((await column(2)).slice(0, 2), [HOSTILE_TEXT, '-']);
  await assertNoInjectedMarkup(app);
});

test('leads to a recent quotation, also by keyboard, and to exactly one new draft', async (t) => {
  const app = await openApp(t);
  const title = await app.page.textContent('#dash-recent td');
  await app.page.press('#dash-recent tr', 'Enter');
  await app.sees('#qd-title', title);

  await app.goTo('dashboard');
  await app.page.click('#btn-quick-new');
  await app.sees('#new-request');
  assert.equal((await app.call('draft_tab_list')).length, 1);
});

test('the manual update check tells no update, a failure and an offer apart', async (t) => {
  const app = await openApp(t);
  await app.page.click('#btn-check-update');
  await eventually(() => app.toasts.includes('최신 버전입니다.'));

  app.refuse('updater:check', HOSTILE_TEXT);
  await app.page.click('#btn-check-update');
  await eventually(() => app.toasts.at(-1).endsWith(HOSTILE_TEXT));

  app.intercept('updater:check', () => ({ version: '9.0.0', currentVersion: '1.0.0' }));
  await app.page.click('#btn-check-update');
  await app.sees('#update-ver', '→ 9.0.0');

  const allowInstall = app.refuse('updater:download_and_install', '서명 오류');
  await app.page.click('#btn-apply-update');
  await eventually(() => app.alerts.includes('업데이트 적용 실패: 서명 오류'));
  allowInstall();
  await app.page.click('#btn-apply-update');
  await eventually(() => app.callsOf('process:restart').length === 1);
});

test('an update restarts only once the work that runs has ended, or when the owner says so', async (t) => {
  let release;
  const site = await startHttpPeer(async () => {
    await new Promise((resolve) => (release = resolve));
    return { headers: { 'content-type': 'text/html' }, body: '<title>공지</title><p>납기 안내</p>' };
  });
  t.after(site.close);
  const app = await openApp(t);
  app.intercept('updater:check', () => ({ version: '9.0.0', currentVersion: '1.0.0' }));
  app.intercept('updater:download_and_install', () => null);
  app.intercept('process:restart', () => null);
  await app.page.click('#btn-check-update');
  await app.sees('#update-ver', '→ 9.0.0');

  const startImport = () =>
    app.page.evaluate((url) => void (window.pageImport = window.api.graph.addUrl(url)), `${site.url}/a`);
  await startImport();
  await eventually(() => site.requests.length === 1);
  await app.page.click('#btn-apply-update');
  await app.sees('.toast', '진행 중: 웹 페이지 가져오기');
  assert.equal(app.callsOf('process:restart').length, 0);
  release();
  await eventually(() => app.callsOf('process:restart').length === 1);
  assert.equal(app.home.readCollection('corpusFolders')[0].path, '🌐 URL: 공지');

  // Asked, the owner restarts at once, told what is lost.
  await startImport();
  await eventually(() => site.requests.length === 2);
  await app.page.click('#btn-apply-update');
  app.reply(false, true);
  for (let answer = 0; answer < 2; answer++) await app.page.click('.toast a:has-text("지금 다시 시작")');
  await eventually(() => app.callsOf('process:restart').length === 2);
  assert.deepEqual(app.questions.slice(-2), [
    '진행 중인 작업이 중단됩니다: 웹 페이지 가져오기\n지금 다시 시작할까요?',
    '진행 중인 작업이 중단됩니다: 웹 페이지 가져오기\n지금 다시 시작할까요?',
  ]);
  release();
});

test('new and updated knowledge packs raise the badge, and the toast only once', async (t) => {
  const packs = ['same', 'changed', 'new'].map((id) => ({ id, updatedAt: 'today' }));
  const prepare = (app) => {
    app.intercept('knowledge_packs_list', () => ({ packs }));
    app.intercept('knowledge_packs_installs', () => [
      { packId: 'same', sourceUpdatedAt: 'today' },
      { packId: 'changed', sourceUpdatedAt: 'yesterday' },
    ]);
  };
  // The page asks for packs only where a service is configured; the answers come from the intercepts.
  const config = { community: { boardApiUrl: 'https://community.example/api/v1' } };
  const app = await openApp(t, { prepare, config });
  await eventually(() => app.toasts.some((text) => text.includes('공개 지식팩 1개 신규 · 1개 업데이트')));
  await app.goTo('settings');
  await app.sees('#corpus-badge[title="새 지식팩 1개 · 업데이트 1개"]', /^2$/);

  packs.push(...Array.from({ length: 150 }, (_, id) => ({ id })));
  await app.goTo('settings', 'corpus');
  await app.sees('#corpus-badge', '99+');
  assert.equal(app.toasts.filter((text) => text.includes('새 자료가 있습니다')).length, 1);
});
