// `update` by itself, on a blank page that loads the page's own modules: what a kept control shows afterwards.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, PAGE_URL } from '../support/browser.js';
import { BUILD_DIR, SOURCE_DIR } from '../support/paths.js';

let browser;
let page;

/** The built helper script, as the page loads it, and every module from the sources. */
function serve(route) {
  const asset = new URL(route.request().url()).pathname.slice(1);
  if (!asset)
    return route.fulfill({ contentType: 'text/html', body: '<script src="lib/utils.js"></script>' });
  const file =
    asset === 'lib/utils.js' ? path.join(BUILD_DIR, 'page', asset) : path.join(SOURCE_DIR, 'renderer', asset);
  return route.fulfill(
    fs.existsSync(file) ? { path: file, contentType: 'text/javascript' } : { status: 404 },
  );
}

before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.route(`${PAGE_URL}**`, serve);
  await page.goto(PAGE_URL);
});

after(() => browser?.close());

test('a kept select takes the choice of the new content, also from an option that comes with it', async () => {
  const cases = [
    // [options before, chosen by the owner, options after with the chosen one marked, value afterwards]
    [['a', 'b'], 'b', ['a', 'b', '*c'], 'c'],
    [['a', 'b'], 'b', ['*a', 'b', 'c'], 'a'],
    [['a', 'b'], 'b', ['a', 'b', 'c'], 'a'],
    [['a'], 'a', ['x', '*y'], 'y'],
  ];
  const values = await page.evaluate(async (cases) => {
    const { html, update } = await import('./shared/html.js');
    const select = (options) =>
      html`<select>${options.map((option) => {
        const value = option.replace('*', '');
        return html`<option value="${value}" ${option.startsWith('*') && 'selected'}>${value}</option>`;
      })}</select>`;
    return cases.map(([before, chosen, afterwards]) => {
      const host = document.createElement('div');
      document.body.append(host);
      update(host, select(before));
      const kept = host.firstElementChild;
      kept.value = chosen;
      update(host, select(afterwards));
      return [host.firstElementChild === kept, kept.value];
    });
  }, cases);
  assert.deepEqual(
    values,
    cases.map((row) => [true, row[3]]),
  );
});

test("a button busy with the earlier content's work is replaced by a free one, which that work leaves alone", async () => {
  const seen = await page.evaluate(async () => {
    const { html, update } = await import('./shared/html.js');
    const { whileBusy } = await import('./shared/dom.js');
    const host = document.createElement('div');
    document.body.append(host);
    const card = (record) => html`<p>${record}</p><button>보내기</button>`;
    update(host, card('A'));
    const earlier = host.querySelector('button');
    let finish;
    const work = whileBusy(earlier, () => new Promise((resolve) => (finish = resolve)), '보내는 중');

    update(host, card('B'));
    const shown = host.querySelector('button');
    const during = { replaced: shown !== earlier, disabled: shown.disabled };
    let ran = false;
    await whileBusy(shown, async () => (ran = true));
    during.ran = ran;
    finish();
    await work;
    return {
      ...during,
      caption: shown.textContent,
      stillDisabled: shown.disabled,
      earlierGone: !earlier.isConnected,
    };
  });
  assert.deepEqual(seen, {
    replaced: true,
    disabled: false,
    ran: true,
    caption: '보내기',
    stillDisabled: false,
    earlierGone: true,
  });
});
