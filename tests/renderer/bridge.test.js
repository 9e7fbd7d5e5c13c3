// The built bridge, run by itself in a sandbox whose shell is a function of the test.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { setImmediate as settle } from 'node:timers/promises';
import vm from 'node:vm';

import { Driver } from '../support/driver.js';
import { Home } from '../support/home.js';
import { BUILD_DIR } from '../support/paths.js';

const SCRIPT = fs.readFileSync(path.join(BUILD_DIR, 'page/ipc-shim.js'), 'utf8');

const plain = (value) => JSON.parse(JSON.stringify(value));

/** `answers` maps a name to its answer or to a function that gives it; null loads the bridge without a shell. */
function loadBridge(answers = {}) {
  const calls = [];
  const timers = new Set();
  async function invoke(name, args) {
    calls.push([name, plain(args)]);
    return typeof answers[name] === 'function' ? answers[name]() : (answers[name] ?? null);
  }
  const window = { addEventListener() {}, __TALLYDESK__: answers && { invoke } };
  vm.runInNewContext(SCRIPT, {
    window,
    console: { warn() {}, error() {} },
    structuredClone,
    queueMicrotask,
    setInterval: (tick) => timers.add(tick) && tick,
    clearInterval: (tick) => timers.delete(tick),
  });
  async function tick() {
    for (const timer of timers) timer();
    await settle();
  }
  return { api: window.api, calls, tick };
}

const refusing = (text) => () => Promise.reject(text);

const methodsOf = (namespace) =>
  Object.values(namespace).flatMap((member) => (typeof member === 'function' ? [member] : methodsOf(member)));

test('every method reaches a real command with the keys that it needs', async (t) => {
  const { api, calls } = loadBridge({ 'dialog:open': '/nonexistent', runtime_log_list: [] });
  const methods = methodsOf(api);
  assert.equal(methods.length, 203);
  for (const method of methods) await Promise.allSettled([method('a', 'b', 'c', 'd', 'e')]);
  await api.corpus.importText({ label: 'a', title: 'b', content: 'c' });
  const commands = new Map(calls.filter(([name]) => !name.includes(':')));
  assert.equal(commands.size, 174);

  const home = new Home();
  const driver = new Driver(home);
  t.after(() => driver.stop().finally(() => home.remove()));
  const errorOf = (name, args) =>
    driver.call(name, args).then(
      () => '',
      (error) => error.message,
    );
  const unknown = (await errorOf('no_such_command')).replace('no_such_command', '');
  const faults = [];
  for (const [name, args] of commands) {
    // Decoding stops at the first text of the wrong type; a call without arguments still names the first key.
    const errors = [await errorOf(name, args), await errorOf(name, {})];
    const missing = errors.map((error) => error.match(/missing required key (\w+)/)?.[1]);
    if (errors[0].replace(name, '') === unknown || missing.some((key) => key && !(key in args)))
      faults.push(name);
  }
  assert.deepEqual(faults, []);
});

test('absent arguments get their defaults', async () => {
  const { api, calls } = loadBridge();
  const cases = [
    [() => api.llm.setKey('openai'), { providerId: 'openai', key: '' }],
    [() => api.llm.debugSnapshot(0), { sinceId: 0 }],
    [() => api.errors.list(0), { limit: 50 }],
    [() => api.corpus.search('q', { limit: 0 }), { query: 'q', limit: 0 }],
    [() => api.corpus.search('q'), { query: 'q', limit: 20 }],
    [() => api.communityBoard.listPosts(), { page: 1, category: null }],
    [() => api.graph.build({}), { folderPaths: null, concurrency: null, forceRebuild: false, scope: null }],
    [() => api.graph.listNodes(), { search: '', limit: 200, scope: null }],
    [() => api.graph.map(), { search: '', kinds: null, offset: 0, limit: null, scope: null }],
    [() => api.graph.neighbours('n'), { node: 'n', offset: 0, limit: null, scope: null }],
    [() => api.quotation.exportPdfLang('q', 'ja'), { id: 'q', lang: 'ja', signed: true }],
    [() => api.quotation.exportPdfMultilang('q', false), { id: 'q', signed: false }],
    [() => api.quotation.translate('q', 'ja'), { id: 'q', targetLang: 'ja', force: false }],
    [
      () => api.mcp.run({ expandGraph: false }),
      { userText: '', preferredAgent: null, expandGraph: false, adjustOutputs: true },
    ],
  ];
  for (const [invoke, args] of cases) {
    await invoke();
    assert.deepEqual(calls.at(-1)[1], args, String(invoke));
  }
});

test('a failure arrives as an error with the text unchanged, also without a shell', async () => {
  await assert.rejects(loadBridge({ quotation_find: refusing('견적 없음') }).api.quotation.find('q'), {
    message: '견적 없음',
  });
  const { api } = loadBridge(null);
  await assert.rejects(api.app.info(), /런타임/);
  await assert.rejects(api.corpus.pickAndIndex(), /런타임/);
  assert.match((await api.updater.check()).error, /런타임/);
});

test('a failed installation says so, and a failed restart is no failure', async () => {
  const failed = loadBridge({ 'updater:download_and_install': refusing('서명 오류') });
  await assert.rejects(failed.api.updater.install(), { message: '업데이트 적용 실패: 서명 오류' });

  const installed = loadBridge({ 'process:restart': refusing('no') });
  await installed.api.updater.restart();
  assert.equal(installed.calls.at(-1)[0], 'process:restart');
});

test('analytics send nothing until the consent is stored', async () => {
  const answers = {
    analytics_consent_get: false,
    analytics_install_id: 'me',
    analytics_consent_set: refusing('disk'),
    'analytics:capture': refusing('offline'),
  };
  const { api, calls } = loadBridge(answers);
  const sent = () => calls.filter(([name]) => name.startsWith('analytics:'));
  await api.analytics.init({ version: '1' });
  await assert.rejects(api.analytics.consentSet(true), { message: 'disk' });
  await api.analytics.capture('too early');
  assert.deepEqual(sent(), []);

  delete answers.analytics_consent_set;
  await api.analytics.consentSet(1);
  await api.analytics.capture('app_started');
  await api.analytics.consentSet(false);
  await api.analytics.capture('too late');
  assert.deepEqual(sent(), [
    ['analytics:identify', { distinctId: 'me', properties: {} }],
    ['analytics:capture', { event: 'app_started', properties: {}, anonymous: false }],
  ]);
});

test('a log subscription passes each later entry once', async () => {
  let ring = 'ab';
  const entries = () => [...ring].map((message) => ({ ts: 1, level: 'info', source: 'app', message }));
  const { api, tick } = loadBridge({ runtime_log_list: () => (ring ? entries() : Promise.reject('busy')) });
  let passed = '';
  const unsubscribe = api.runtimeLog.onAppend((entry) => (passed += entry.message));

  // Unchanged, the same entry again, a failed poll, the oldest pushed out, cleared.
  for (ring of ['ab', 'abb', '', 'bbcd', 'e']) await tick();
  unsubscribe();
  ring = 'ef';
  await tick();
  assert.equal(passed, 'bcde');
});

test("only the latest callback gets the assistant's steps, whatever it throws", async () => {
  const { api } = loadBridge({ jarvis_run: { steps: [1, 2] } });
  const seen = [];
  api.jarvis.onStep(() => seen.push('replaced'));
  api.jarvis.onStep((step) => {
    seen.push(step);
    throw new Error('cannot draw');
  });
  assert.deepEqual(await api.jarvis.run('질문'), { steps: [1, 2] });
  assert.deepEqual(seen, [1, 2]);
});
