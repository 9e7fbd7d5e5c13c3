// What the page says when a folder of the program's own cannot be written to, or lets others read it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { openApp } from '../support/open-app.js';
import { saveScreenshots } from '../support/screenshots.js';

test('a locked data folder is named once at the start, and on the settings for as long as it holds', async (t) => {
  let why;
  const prepare = (app) => {
    fs.mkdirSync(path.join(app.home.localFolder, 'data'), { recursive: true, mode: 0o700 });
    fs.chmodSync(app.home.localFolder, 0o700);
    why = app.home.lockFolder(app.home.localFolder);
  };
  const app = await openApp(t, { sampleData: false, prepare });
  if (why) return t.skip(why);
  const notice = `${app.home.localFolder} 폴더는 읽을 수만 있고 쓸 수 없습니다.`;
  await app.sees('.toast.warn', notice);
  await saveScreenshots(app.page, 'folder-notice-toast');
  await app.page.click('.toast.warn .toast-close');

  await app.goTo('settings');
  await app.sees('#folder-notices', notice);
  assert.equal(await app.page.locator('#folder-notices p').count(), 1);
  await saveScreenshots(app.page, 'folder-notice-settings');
  await app.goTo('settings', 'update');
  await app.goTo('settings', 'ai');
  assert.equal(app.toasts.filter((toast) => toast.includes(notice)).length, 1);
});
