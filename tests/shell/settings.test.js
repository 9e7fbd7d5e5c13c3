// What the settings need of the shell: the updater with its restart, analytics, and the folder picker.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { eventually } from '../support/eventually.js';
import { startHttpPeer } from '../support/http-peer.js';
import { BUILD_DIR, SOURCE_DIR } from '../support/paths.js';
import { DIALOG_TITLE, RealWindow } from '../support/real-window.js';

const [, VERSION] = fs
  .readFileSync(path.join(SOURCE_DIR, 'CMakeLists.txt'), 'utf8')
  .match(/tallydesk VERSION (\S+)/);
/** As long as VERSION, so that it can take its place inside the executable. */
const NEXT_VERSION = VERSION.replace(/\d/g, '9');

async function createWindow(t) {
  const app = await RealWindow.create(t);
  app.home.writeUserState({ seenOnboarding: true });
  return app;
}

async function openSettings({ page }, sub) {
  await page.click('.nav-item[data-tab="settings"]');
  await page.click(`#settings-subtabs [data-sub="${sub}"]`);
}

/** Serves `release.program` with the signature of `program`. Resolves with the build settings that trust it. */
async function publish(t, home, program) {
  const minisign = (...args) => execFileSync('minisign', args, { cwd: home.path });
  minisign('-G', '-W', '-p', 'maker.pub', '-s', 'maker.key');
  const comment = `tallydesk ${NEXT_VERSION} linux-${os.machine()}`;
  minisign('-S', '-s', 'maker.key', '-t', comment, '-m', home.write('package', program));

  const release = { program };
  const feed = await startHttpPeer((request) => {
    if (request.path === '/package') return { body: release.program };
    const download = { url: `${feed.url}/package`, signature: btoa(home.read('package.minisig')) };
    return { body: { version: NEXT_VERSION, platforms: { [`linux-${os.machine()}`]: download } } };
  });
  t.after(feed.close);
  return {
    release,
    settings: { updateEndpoints: [`${feed.url}/latest.json`], updatePubkey: btoa(home.read('maker.pub')) },
  };
}

test('a signed update replaces the program, which restarts as the new version', async (t) => {
  const app = await createWindow(t);
  const { home, display } = app;
  const current = fs.readFileSync(path.join(BUILD_DIR, 'tallydesk-window'));
  const next = Buffer.from(
    current.toString('latin1').replaceAll(`${VERSION}\0`, `${NEXT_VERSION}\0`),
    'latin1',
  );
  const program = home.write('내 프로그램/tallydesk', current, 0o755);
  const { release, settings } = await publish(t, home, next);
  await app.start({ program, settings });
  await app.page.evaluate(() => {
    localStorage.theme = 'light';
    window.__TALLYDESK__.onClose(() => window.api.term.save({ term: '재시작 직전' }));
  });

  async function acceptUpdate() {
    await app.page.sees('.toast', `현재 ${VERSION} → ${NEXT_VERSION}.`);
    // A click through WebDriver would wait for the question that it raises.
    await app.page.evaluate(
      () => void setTimeout(() => document.querySelector('.toast [data-action]').click(), 200),
    );
    await display.answer(DIALOG_TITLE, 'Return');
  }

  release.program = Buffer.concat([next, Buffer.from('!')]);
  await acceptUpdate();
  await display.answer(DIALOG_TITLE, 'Return');
  assert.ok(fs.readFileSync(program).equals(current), 'a tampered package was installed');

  release.program = next;
  await acceptUpdate();
  await eventually(() => assert.ok(app.trace.includes(`app start: ${NEXT_VERSION}`), app.trace));
  await app.attach();
  await app.page.sees('#version-label', `v${NEXT_VERSION}`);
  assert.deepEqual(await app.invoke('updater:check'), { ok: null });
  assert.deepEqual(fs.readdirSync(path.dirname(program)), ['tallydesk']);
  assert.equal(home.readCollection('terms').at(-1).term, '재시작 직전');
  assert.equal(await app.page.evaluate(() => localStorage.theme), 'light');
  assert.equal(await app.close(), 0);
});

test('analytics reach their service only while the user consents', async (t) => {
  const service = await startHttpPeer(() => ({ body: {} }));
  t.after(service.close);
  const received = () => service.requests.map(({ body }) => JSON.parse(body));
  const settings = { analyticsHost: service.url, analyticsKey: 'project-key' };
  const app = await createWindow(t);

  async function toggleConsent(consents) {
    await openSettings(app, 'advanced');
    await app.page.click('#analytics-panel > summary');
    await app.page.click('#analytics-consent:enabled');
    await eventually(async () => (await app.invoke('analytics_consent_get')).ok === consents);
  }
  // Past the bridge, whose own check would hide a missing one in the shell.
  const captureDirectly = async () =>
    assert.deepEqual(await app.invoke('analytics:capture', { event: 'unasked', properties: {} }), {
      ok: null,
    });

  await app.start({ settings });
  await captureDirectly();
  await toggleConsent(true);
  await eventually(() => received().length === 1);
  await app.close();

  await app.start({ settings });
  await eventually(() => received().length === 3);
  await toggleConsent(false);
  await captureDirectly();
  const { ok: installId } = await app.invoke('analytics_install_id');
  assert.deepEqual(
    received().map(({ event, distinct_id, api_key }) => [event, distinct_id, api_key]),
    ['$identify', '$identify', 'app_started'].map((event) => [event, installId, 'project-key']),
  );
  assert.equal(received()[2].properties.version, VERSION);
});

test('a folder chosen in the picker is indexed', async (t) => {
  const app = await createWindow(t);
  const folder = path.dirname(
    app.home.write('papers/납기.txt', '누리패키지 카탈로그의 납기는 열흘입니다. '.repeat(5)),
  );
  await app.start();
  await openSettings(app, 'corpus');
  await app.page.click('#cp-add');
  await app.display.answer('자료 폴더 선택', 'Return', folder);
  await app.page.sees('#cp-progress', '✓ 1개 파일 인덱싱 완료');
  await app.page.sees('#cp-folder-list', folder);
});
