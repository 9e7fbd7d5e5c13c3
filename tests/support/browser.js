// Debian's Chromium, showing the built page as the shell would.
import fs from 'node:fs';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { PATIENCE_MS } from './eventually.js';
import { BUILD_DIR } from './paths.js';

export const PAGE_URL = 'http://app.localhost/';
export const DEFAULT_WINDOW = { width: 1320, height: 860 };
export const SMALLEST_WINDOW = { width: 1024, height: 640 };
/** What the page gets of the smallest window that a 1920 × 1080 screen at 200 % holds. */
export const SCALED_WINDOW = { width: 958, height: 500 };

export function launchBrowser() {
  const executablePath = process.env.PATH.split(path.delimiter)
    .map((folder) => path.join(folder, 'chromium'))
    .find((file) => fs.existsSync(file));
  if (!executablePath) throw new Error('chromium is not on the PATH');
  return chromium.launch({
    executablePath,
    args: ['--disable-background-networking', '--host-resolver-rules=MAP * ~NOTFOUND'],
    ignoreDefaultArgs: ['--hide-scrollbars'],
  });
}

/**
 * A browser profile in which the page's `invoke(name, args)` ends in the given function; in the machine's
 * time zone unless `timeZone` names one, such as "Asia/Seoul".
 */
export async function createPageContext(browser, invoke, { timeZone } = {}) {
  const context = await browser.newContext({
    viewport: DEFAULT_WINDOW,
    locale: 'ko-KR',
    ...(timeZone && { timezoneId: timeZone }),
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  context.setDefaultTimeout(PATIENCE_MS);
  await context.route(`${PAGE_URL}**`, serveAsset);
  // As JSON texts, like the shell's messages; that is also far faster than Playwright's own encoding.
  await context.exposeFunction('sendToShell', async (message) => {
    try {
      return JSON.stringify({ ok: (await invoke(...JSON.parse(message))) ?? null });
    } catch (error) {
      return JSON.stringify({ error: error.message });
    }
  });
  await context.addInitScript(installShellObject);
  return context;
}

function serveAsset(route) {
  const asset = new URL(route.request().url()).pathname.slice(1) || 'index.html';
  const file = path.join(BUILD_DIR, 'page', asset);
  return route.fulfill(fs.existsSync(file) ? { path: file } : { status: 404 });
}

/** Runs in the page, before its scripts. */
function installShellObject() {
  if (window !== window.top) return;
  const closeHandlers = [];
  async function invoke(name, args) {
    const answer = JSON.parse(await window.sendToShell(JSON.stringify([name, args])));
    if ('error' in answer) throw answer.error;
    return answer.ok;
  }
  window.__TALLYDESK__ = { invoke, onClose: (handler) => closeHandlers.push(handler) };
  window.alert = (message) => void invoke('dialog:message', { message: String(message) });
  window.runCloseHandlers = () => Promise.allSettled(closeHandlers.map(async (handler) => handler()));
}
