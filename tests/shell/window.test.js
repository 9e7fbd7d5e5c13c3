import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { SCREEN } from '../support/display.js';
import { Driver } from '../support/driver.js';
import { eventually } from '../support/eventually.js';
import { startHttpPeer } from '../support/http-peer.js';
import { LlmPeer } from '../support/llm-peer.js';
import { BUILD_DIR } from '../support/paths.js';
import { DIALOG_TITLE, RealWindow, WINDOW_TITLE } from '../support/real-window.js';

async function openWindow(t, prepare, screen) {
  const app = await RealWindow.create(t, screen);
  app.home.writeUserState({ seenOnboarding: true });
  await prepare?.(app);
  return app.start();
}

/** Lets the page run `fn` in the background; the returned function waits for its value. */
async function begin(app, fn) {
  await app.page.evaluate(
    `() => { window.outcome = null; setTimeout(async () => (window.outcome = [await (${fn})()]), 200); }`,
  );
  return async () => (await eventually(() => app.page.evaluate(() => window.outcome ?? false)))[0];
}

const numbers = (text) => text.match(/-?\d+/g).map(Number);

/** The window's outer edges with its frame, and the work area of the screen, as {left, top, right, bottom}. */
async function placeOf({ display }) {
  const id = await display.focused(WINDOW_TITLE);
  const { stdout } = await promisify(execFile)('xwininfo', ['-id', id], { env: display.env });
  const client = (label) => Number(stdout.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  const [left, right, top, bottom] = numbers(await display.xprop(id, '_NET_FRAME_EXTENTS'));
  const x = client('Absolute upper-left X') - left;
  const y = client('Absolute upper-left Y') - top;
  const outer = {
    left: x,
    top: y,
    right: x + left + client('Width') + right,
    bottom: y + top + client('Height') + bottom,
  };
  const [areaX, areaY, width, height] = numbers(await display.xprop(null, '_NET_WORKAREA'));
  return { outer, area: { left: areaX, top: areaY, right: areaX + width, bottom: areaY + height } };
}

test('opens centred at its size, within the work area, and cannot be made too small', async (t) => {
  for (const { screen, taskbar = 0, page, smallest } of [
    { screen: SCREEN, page: [1320, 860], smallest: [1024, 640] },
    { screen: { width: 1366, height: 768 }, taskbar: 40, smallest: [1024, 640] },
    { screen: { width: 1024, height: 600 } },
  ]) {
    await t.test(`${screen.width} × ${screen.height}, with a panel of ${taskbar}`, async (t) => {
      const app = await openWindow(t, undefined, { screen, taskbar });
      const size = () => app.page.evaluate(() => [innerWidth, innerHeight]);
      // The size fits only once the window manager has framed the window.
      const { outer, area } = await eventually(async () => {
        const place = await placeOf(app);
        const { outer: edges, area: room } = place;
        assert.ok(
          edges.left >= room.left &&
            edges.top >= room.top &&
            edges.right <= room.right &&
            edges.bottom <= room.bottom,
          `the window ${JSON.stringify(edges)} lies outside the work area ${JSON.stringify(room)}`,
        );
        return place;
      });
      const started = await size();
      if (page) assert.deepEqual(started, page);
      // Up to the title bar and border that are assumed until the window manager has drawn the real ones.
      else
        assert.ok(area.bottom - area.top - (outer.bottom - outer.top) <= 40, 'the window takes the height');
      const centre = (outer.left + outer.right) / 2;
      assert.ok(Math.abs(centre - (area.left + area.right) / 2) < 10, `centred at ${centre}`);

      const id = await app.display.focused(WINDOW_TITLE);
      await app.display.xdotool('windowsize', id, 400, 300);
      await eventually(async () => assert.deepEqual(await size(), smallest ?? started));
    });
  }

  const app = await openWindow(t);
  const id = await app.display.focused(WINDOW_TITLE);
  // The desktop entry finds its window by the class, and the icon is ours, not the toolkit's.
  assert.match(await app.display.xprop(id, 'WM_CLASS'), /"ai\.velmont\.mallang"/);
  assert.match(await app.display.xprop(id, '32c', '_NET_WM_ICON'), /= 128, 128, \d+/);
});

test('serves the page and nobody else', async (t) => {
  const app = await openWindow(t);
  const outside = await startHttpPeer(() => ({ body: 'outside' }));
  t.after(outside.close);

  await t.test('a call reaches the dispatcher and returns', async () => {
    assert.equal((await app.invoke('app_info')).ok.platform, 'linux');
    assert.deepEqual(await app.invoke('App_info'), { error: 'Command App_info not found' });
    assert.deepEqual(await app.invoke('llm_set_key', { providerId: 'openai', key: 'sk-1' }), { ok: null });
    const saveHalfAnEmoji = () =>
      window.__TALLYDESK__.invoke('term_save', { obj: { term: '용어😀'.slice(0, 3) } });
    assert.equal((await app.page.evaluate(saveHalfAnEmoji)).term, '용어\uFFFD');
  });

  await t.test('a call without the key is refused', async () => {
    for (const message of [
      { command: 'app_info', args: '{}' },
      { key: '', command: 'app_info', args: '{}' },
      'app_info',
    ]) {
      const answer = await app.page.evaluate(
        (sent) => window.webkit.messageHandlers.invoke.postMessage(sent),
        message,
      );
      assert.deepEqual(JSON.parse(answer), { error: 'Invalid invocation key' });
    }
  });

  await t.test("the shell's operations pass the permission table", async () => {
    assert.deepEqual(await app.invoke('shell:execute'), {
      error: 'Command shell:execute not allowed by ACL',
    });
    assert.deepEqual(await app.invoke('tray:create'), { error: 'Command tray:create not found' });
    assert.deepEqual(await app.invoke('opener:open_url', { url: 'file:///etc/passwd' }), {
      error: '허용되지 않은 URL',
    });
    assert.deepEqual(await app.invoke('updater:check'), { ok: null });
  });

  await t.test(
    'the policy blocks inline scripts and the network, and the view stays on its page',
    async () => {
      const violations = await app.page.evaluate(async (url) => {
        const seen = [];
        const both = new Promise((resolve) =>
          document.addEventListener(
            'securitypolicyviolation',
            (event) => seen.push(event.effectiveDirective) === 2 && resolve(),
          ),
        );
        document.body.append(Object.assign(document.createElement('script'), { text: 'window.ran = true' }));
        fetch(url).catch(() => {});
        await both;
        return seen.sort();
      }, outside.url);
      assert.match(violations.join(), /^connect-src,script-src/);

      await app.page.evaluate(() => (window.samePage = true));
      for (const url of [outside.url, 'about:blank', 'tallydesk://app/style.css']) {
        await app.page.evaluate((target) => void window.open(target, '_self'), url);
        await app.invoke('app_info');
      }
      assert.deepEqual(await app.page.evaluate(() => [window.samePage, !window.ran, location.href]), [
        true,
        true,
        'tallydesk://app/index.html',
      ]);
      assert.deepEqual(outside.requests, []);
    },
  );
});

test('asks the user in native dialogs', async (t) => {
  const app = await openWindow(t);

  await t.test('confirm and prompt wait for the answer, alert does not', async () => {
    for (const [key, accepted] of [
      ['Return', true],
      ['Escape', false],
    ]) {
      const confirmed = await begin(app, () => confirm('삭제할까요?'));
      await app.display.answer(DIALOG_TITLE, key);
      assert.equal(await confirmed(), accepted);
    }
    const entered = await begin(app, () => prompt('이름', '이전 이름'));
    await app.display.answer(DIALOG_TITLE, 'Return', 'new name');
    assert.equal(await entered(), 'new name');

    assert.equal(await app.page.evaluate(() => alert('100%s') ?? 'went on'), 'went on');
    await app.display.answer(DIALOG_TITLE, 'Return');
  });

  await t.test('the folder picker answers a path or null', async () => {
    const folder = path.dirname(app.home.write('papers/a.txt', ''));
    const pick = () =>
      window.__TALLYDESK__.invoke('dialog:open', { directory: true, title: '자료 폴더 선택' });
    const cancelled = await begin(app, pick);
    await app.display.answer('자료 폴더 선택', 'Escape');
    assert.equal(await cancelled(), null);

    const picked = await begin(app, pick);
    await app.display.answer('자료 폴더 선택', 'Return', folder);
    assert.equal(await picked(), folder);
  });

  await t.test("the assistant's microphone gives way to typing, as the view hears nothing", async () => {
    await app.page.evaluate(() => document.querySelector('.nav-item[data-tab="jarvis"]').click());
    await app.page.click('#jv-big-mic');
    await app.display.answer(DIALOG_TITLE, 'Return');
    await app.page.sees('#jv-type-mode', '명령 (Enter = 실행, Shift+Enter = 줄바꿈)');
  });
});

test('hands links and files to their programs, and reads the clipboard', async (t) => {
  const app = await openWindow(t, ({ home }) => {
    const recorder = home.write('recorder', '#!/bin/sh\necho "$1" >> "$HOME/opened"\n', 0o755);
    home.write(
      '.local/share/applications/recorder.desktop',
      `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${recorder} %u\n`,
    );
    home.write(
      '.config/mimeapps.list',
      '[Default Applications]\nx-scheme-handler/https=recorder.desktop\ninode/directory=recorder.desktop\n',
    );
  });
  const url = 'https://example.example/?a=$(id);b';
  await app.page.evaluate((href) => {
    document.body.appendChild(Object.assign(document.createElement('a'), { href, target: '_blank' })).click();
  }, url);
  await eventually(() => assert.equal(app.home.read('opened'), `${url}\n`));

  // No file manager is on the bus, so the folder is opened.
  const file = app.home.write('out/quote.html', '');
  assert.deepEqual(await app.invoke('quotation_reveal_in_folder', { path: file }), { ok: null });
  await eventually(() => assert.match(app.home.read('opened'), /\/out\n$/));

  await app.page.evaluate(() => {
    document.getElementById('theme-toggle').addEventListener('click', async () => {
      await navigator.clipboard.writeText('회신 문안');
    });
  });
  await app.page.click('#theme-toggle');
  await eventually(async () =>
    assert.equal((await app.invoke('llm_codex_pick_from_clipboard')).ok.text, '회신 문안'),
  );
  await app.page.evaluate(() => {
    document
      .getElementById('app-name')
      .addEventListener('click', async () => (window.pasted = await navigator.clipboard.readText()));
  });
  await app.page.click('#app-name');
  await eventually(async () => assert.equal(await app.page.evaluate(() => window.pasted), '회신 문안'));
});

test('closing lets the page save and waits for no task', async (t) => {
  const llm = await LlmPeer.start();
  t.after(() => llm.close());
  llm.answerLater();
  const app = await openWindow(t, ({ home }) => home.writeConfig({ llm: llm.config() }));

  await app.page.evaluate(() => {
    const { invoke, onClose } = window.__TALLYDESK__;
    localStorage.theme = 'light';
    invoke('llm_test_call', { providerId: 'openai' });
    onClose(() => invoke('term_save', { obj: { term: '마지막' } }));
    onClose(() => new Promise(() => {}));
  });
  await eventually(() => llm.completions.length === 1);
  assert.equal(await app.close(), 0);
  assert.doesNotMatch(app.trace, /CRITICAL/);
  assert.equal(app.home.readCollection('terms').at(-1).term, '마지막');

  await app.start();
  assert.equal(await app.page.evaluate(() => localStorage.theme), 'light');
});

test('the shipped program keeps off data that is in use, and says when it has no screen', async (t) => {
  const app = await openWindow(t);
  const exitCode = async (env) =>
    (
      await once(
        spawn(path.join(BUILD_DIR, 'tallydesk'), { cwd: app.home.path, env, stdio: 'ignore' }),
        'exit',
      )
    )[0];

  const second = exitCode(app.display.env);
  await app.display.answer(DIALOG_TITLE, 'Return');
  assert.equal(await second, 1);
  assert.equal(await exitCode({ ...app.display.env, DISPLAY: undefined }), 101);
  // Nor can a tool beside the window write over the records that it serves.
  await assert.rejects(
    new Driver(app.home).call('customer_list'),
    /ended with 1\n.*in use by another process/s,
  );

  await app.close();
  const alone = exitCode(app.display.env);
  await app.display.focused(WINDOW_TITLE);
  await app.display.xdotool('key', 'alt+F4');
  assert.equal(await alone, 0);
});
