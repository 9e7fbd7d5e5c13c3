// The settings sub-tabs "업데이트 · 통계" and "고급", the automatic update check and the analytics consent.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';

async function unfold(app, title) {
  await app.goTo('settings', 'advanced');
  await app.page.click(`.adv-panel > summary:has-text("${title}")`);
}

test('the update sub-tab offers only what the administrator allows', async (t) => {
  const app = await openApp(t);
  const { page } = app;
  await app.goTo('settings', 'update');
  await app.sees('#cur-channel', 'stable');
  await app.sees('#feed-status', '피드: 미설정');
  await app.sees('#tel-info', '관리자가 사용량 통계를 비활성화했습니다.');
  assert.equal(await page.locator(':is(#channel-switch, #tel-optin-row):visible').count(), 0);

  app.intercept('app_config', async (_, proceed) => ({
    ...(await proceed()),
    update: { defaultChannel: 'stable', allowedChannels: ['stable', 'beta'], allowUserChannelSwitch: true },
    telemetry: { enabled: true, allowUserOptOut: true },
  }));
  await app.restart();
  await app.goTo('settings', 'update');
  await app.page.selectOption('#update-channel', 'beta');
  await app.sees('#cur-channel', 'beta');
  await app.page.check('#tel-optin');
  await app.sees('#tel-info', /상태: 수집 중\s*전송: \(미설정\)/);
  assert.equal(await app.call('user_state_get', { key: 'updateChannel' }), 'beta');
});

test('each new version is announced once, and installed only after a yes', async (t) => {
  let version = '2.0.0';
  const prepare = (app) => {
    app.intercept('updater:check', () => ({ version, currentVersion: '1.0.0' }));
    return app.page.clock.install();
  };
  const app = await openApp(t, { prepare });
  const { page } = app;
  await page.clock.fastForward(5000);
  await app.sees('.toast', /🚀 새 버전 2\.0\.0 사용 가능.*현재 1\.0\.0 → 2\.0\.0\./s);

  app.reply(false);
  await page.click('text=지금 업데이트');
  app.refuse('updater:download_and_install', '서명 오류');
  await page.click('text=지금 업데이트');
  await eventually(() =>
    assert.match(app.alerts[0], /^업데이트 실패: 업데이트 적용 실패: 서명 오류\n\n수동 다운로드: https:/),
  );
  assert.equal(app.callsOf('updater:download_and_install').length, 1);
  await page.locator('.toast', { hasText: '업데이트 중' }).waitFor({ state: 'detached' });

  await page.clock.fastForward('01:00:00');
  await eventually(() => app.callsOf('updater:check').length === 2);
  version = '2.1.0';
  await page.clock.fastForward('01:00:00');
  await app.sees('.toast', '새 버전 2.1.0');
  assert.equal(await page.locator('.toast', { hasText: '새 버전 2.0.0' }).count(), 1);
});

test('the sample data is removed and inserted again, each after a question', async (t) => {
  const app = await openApp(t);
  const { page } = app;
  const customers = (await app.call('customer_list')).length;
  await unfold(app, '데이터 관리');
  const info = JSON.parse(await page.textContent('#sys-info'));
  assert.deepEqual(info, { ...(await app.call('app_info')), config: await app.call('app_config') });

  app.reply(false, false);
  await page.click('#btn-seed-reset');
  await page.click('#btn-seed-remove');
  await page.click('#btn-seed-remove');
  await app.sees('#seed-msg', /^✓ [1-9]\d+개 항목 삭제$/);
  assert.deepEqual([app.callsOf('seed_reset').length, app.callsOf('seed_remove').length], [0, 1]);
  await eventually(async () => (await page.textContent('#dash-customers')) === '0');

  await page.click('#btn-seed-reset');
  await app.sees('#seed-msg', new RegExp(`^✓ ${customers} 고객사, \\d+ 견적, \\d+ 품목, \\d+ 용어 주입됨$`));

  app.refuse('runtime_log_open_dir', '없음');
  await page.click('#btn-open-logs');
  await eventually(() =>
    assert.match(app.alerts[0], /^로그 폴더 열기 실패\. 경로를 복사하세요:\n\/.*runtime\.log$/),
  );
});

test('a consent that could not be stored is taken back', async (t) => {
  const app = await openApp(t);
  await unfold(app, '익명 사용 통계');
  const allow = app.refuse('analytics_consent_set', '쓰기 오류');
  await app.page.click('#analytics-consent');
  await app.sees('#analytics-consent-msg', '저장 실패: 쓰기 오류');
  assert.equal(await app.page.isChecked('#analytics-consent'), false);

  allow();
  await app.page.click('#analytics-consent');
  await eventually(() => app.call('analytics_consent_get'));
  assert.deepEqual(app.callsOf('analytics:capture'), []);
});

test('the live log shows each entry once and filters by level', async (t) => {
  const app = await openApp(t, { sampleData: false });
  const { page } = app;
  const shown = () => app.page.$$eval('.log-line', (lines) => lines.map((line) => line.dataset.level));
  await unfold(app, '실시간 로그');
  await app.sees('#rt-log-view', /\d\d:\d\d:\d\d .* 런타임 로그 초기화/);
  const { id } = await app.call('customer_save', { obj: { name: HOSTILE_TEXT } });
  await app.call('customer_soft_delete', { id });
  await app.sees('.log-line[data-level="audit"]', 'SOFT_DELETE');
  const levels = (await app.call('runtime_log_list')).map(({ level }) => level);
  assert.deepEqual(await shown(), levels);
  await app.sees('#rt-log-count', `${levels.length}줄`);

  await page.click('#rt-log-open-file');
  await eventually(() => assert.deepEqual(app.driver.opened, [path.join(app.home.localFolder, 'logs')]));
  await page.click('#rt-log-clear');
  await app.sees('.log-line:first-child', '로그 버퍼 초기화');

  const all = ['info', 'warn', 'error', 'audit'];
  app.intercept('runtime_log_list', () =>
    all.map((level) => ({ ts: 0, level, source: HOSTILE_TEXT, message: HOSTILE_TEXT })),
  );
  await app.restart();
  await unfold(app, '실시간 로그');
  for (const [filter, expected] of Object.entries({
    audit: ['audit'],
    warn: ['warn', 'error'],
    error: ['error'],
    info: all,
  })) {
    await app.page.selectOption('#rt-log-level', filter);
    await eventually(async () => assert.deepEqual(await shown(), expected));
  }
  await assertNoInjectedMarkup(app);
});

test('the live log keeps the entries that the backend keeps, and no more', async (t) => {
  const app = await openApp(t, { sampleData: false });
  const shownMessages = () =>
    app.page.$$eval('.log-line', (lines) => lines.map((line) => line.textContent.split('  ').at(-1).trim()));
  await unfold(app, '실시간 로그');
  await app.sees('#rt-log-view', '런타임 로그 초기화');

  const names = Array.from({ length: 600 }, (_, index) => `고객 ${index + 1}`);
  await Promise.all(names.map((name) => app.call('customer_save', { obj: { name } })));
  const kept = (await app.call('runtime_log_list')).map(({ message }) => message);
  assert.equal(kept.length, 500);
  assert.match(kept[0], /name=고객 101,/);
  await eventually(async () => assert.deepEqual(await shownMessages(), kept));
  await app.sees('#rt-log-count', '500줄');
});
