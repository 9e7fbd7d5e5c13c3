import assert from 'node:assert/strict';
import test from 'node:test';

import { chooseFile } from '../support/choose-file.js';
import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { officeFixture } from '../support/paths.js';
import { freezeTimers, keepNotices } from '../support/quotations.js';

const PROFILE_FILE = '.local/share/tallydesk/data/companyProfile.json';
const STAMP = `data:image/png;base64,${officeFixture('picture.png').toString('base64')}`;
const STORED = { name: HOSTILE_TEXT, fax: '02-000-0000', stampDataUrl: STAMP };

async function openProfile(t, prepareMore) {
  const prepare = (app) => {
    app.home.write(PROFILE_FILE, JSON.stringify(STORED));
    prepareMore?.(app);
  };
  const app = await openApp(t, { sampleData: false, prepare });
  await app.page.evaluate(keepNotices);
  await app.goTo('us');
  // Answers come in order, so the page has had its own.
  await app.page.evaluate(() => window.api.app.info());
  return app;
}

const stored = (app) => app.call('company_profile_get');

async function save(app, status = '✓ 저장됨') {
  await app.page.click('#cp-prof-save');
  await app.sees('#cp-prof-status', status);
}

/** Chooses a file for the stamp, and returns the toasts that this caused. */
async function upload(app, name, type, buffer) {
  const before = app.toasts.length;
  await app.page.evaluate(chooseFile, {
    inputId: 'cp-prof-stamp-in',
    name,
    type,
    base64: buffer.toString('base64'),
  });
  await app.page.waitForFunction(() => !document.getElementById('cp-prof-stamp-in').value);
  return app.toasts.slice(before).join('\n');
}

/** A PNG whose left quarter is transparent; the rest is red, or noise that does not compress. */
async function picture(app, width, height, { noise = false } = {}) {
  const draw = (given) => {
    const canvas = Object.assign(document.createElement('canvas'), given.size);
    const image = new ImageData(canvas.width, canvas.height);
    const pixels = new Uint32Array(image.data.buffer);
    for (let index = 0; index < pixels.length; index++) {
      if (index % canvas.width < canvas.width / 4) continue;
      pixels[index] = 0xff000000 | (given.noise ? Math.random() * 0xffffff : 0xff);
    }
    canvas.getContext('2d').putImageData(image, 0, 0);
    return canvas.toDataURL().split(',')[1];
  };
  return Buffer.from(await app.page.evaluate(draw, { size: { width, height }, noise }), 'base64');
}

/** The stored stamp's type, size and first pixel. */
async function storedStamp(app) {
  const describe = async (src) => {
    const image = Object.assign(new Image(), { src });
    await image.decode();
    const context = new OffscreenCanvas(1, 1).getContext('2d');
    context.drawImage(image, 0, 0);
    return `${/\w+(?=;)/.exec(src)} ${image.width}x${image.height} ${context.getImageData(0, 0, 1, 1).data}`;
  };
  return app.page.evaluate(describe, (await stored(app)).stampDataUrl);
}

test('loads once, saves all fifteen keys, and tells a failure', async (t) => {
  const app = await openProfile(t);
  assert.equal(await app.page.inputValue('#cp-prof-name'), HOSTILE_TEXT);
  await app.sees('#cp-prof-stamp-pv[src^="blob:"]');
  await app.page.fill('#cp-prof-ceo', ' 김누리 ');
  await app.page.fill('#cp-prof-fax', '');
  await app.goTo('us', 'profile');

  const allowWrites = app.home.blockWrites(PROFILE_FILE);
  await save(app, '실패: ');
  allowWrites();
  await save(app);
  const profile = await stored(app);
  assert.equal(Object.keys(profile).length, 15);
  const filled = Object.fromEntries(Object.entries(profile).filter(([, value]) => value !== ''));
  assert.deepEqual(filled, { name: HOSTILE_TEXT, ceo: '김누리', stampDataUrl: STAMP });
});

test('saving after a failed load does not erase what is stored', async (t) => {
  const app = await openProfile(t, (starting) => starting.refuse('company_profile_get', '읽기 오류'));
  await app.page.fill('#cp-prof-phone', '02-123-4567');
  await save(app);
  assert.deepEqual(await stored(app), { ...STORED, phone: '02-123-4567' });
});

test('a picture is fitted, and one that needs JPEG gets white under its transparent pixels', async (t) => {
  const app = await openProfile(t);
  for (const [width, height, options, expected] of [
    [3000, 1500, {}, 'png 600x300 0,0,0,0'],
    [400, 200, {}, 'png 400x200 0,0,0,0'],
    [3000, 1, {}, 'png 600x1 0,0,0,0'],
    [600, 600, { noise: true }, 'jpeg 600x600 255,255,255,255'],
  ]) {
    const toasts = await upload(app, '직인.PNG', 'image/png', await picture(app, width, height, options));
    assert.match(toasts, /^✓ 이미지 등록·저장됨.* 직인 \(\d+ KB · png\) — PDF 에 자동 반영$/);
    assert.equal(await storedStamp(app), expected);
  }
});

test('a file is refused, converted by the backend, or kept as it is', async (t) => {
  const app = await openProfile(t);
  const tiff = officeFixture('picture.tiff');
  for (const [file, reason] of [
    [['a.png', 'image/png', Buffer.alloc(6_000_000)], '(5.7MB · 최대 5MB) (파일: a.png · png · 5859.4KB)'],
    [[HOSTILE_TEXT, 'image/tiff', tiff], '지원하지 않는 형식: image/tiff (감지: TIFF).'],
    [['empty.png', 'image/png', Buffer.alloc(0)], '파일 손상 의심'],
  ]) {
    const toasts = await upload(app, ...file);
    assert.ok(toasts.startsWith('이미지 처리 실패') && toasts.includes(reason), toasts);
  }
  assert.deepEqual(await stored(app), STORED);
  await assertNoInjectedMarkup(app);

  assert.match(await upload(app, 'scan', '', tiff), /✓ 자동 변환됨 \(TIFF → PNG\).*\(decode_failed\)/);
  assert.match(await storedStamp(app), /^png /);

  const garbage = Buffer.from('%PDF-1.7 and so on');
  assert.match(
    await upload(app, 'a.png', 'image/png', garbage),
    /PDF Magic 헤더: 25 50 44 46 2d 31 2e 37 Canvas/,
  );
  assert.equal((await stored(app)).stampDataUrl, `data:image/png;base64,${garbage.toString('base64')}`);
  await app.sees('.toast.err', '⚠ 미리보기 표시 안 됨');
});

test('an oversized image gives way to the stored one; one that only missed the disk is sent again', async (t) => {
  const app = await openProfile(t);
  const svg = (padding) =>
    Buffer.from(
      `<svg xmlns="http://www.w3.org/2000/svg" width="900" height="9">${' '.repeat(padding)}</svg>`,
    );
  assert.match(await upload(app, 'big.svg', 'image/svg+xml', svg(800_000)), /디스크 저장 실패.*너무 큽니다/);
  await save(app);
  assert.equal((await stored(app)).stampDataUrl, STAMP);

  const allowWrites = app.home.blockWrites(PROFILE_FILE);
  assert.match(await upload(app, 'small.svg', 'image/svg+xml', svg(0)), /"저장" 버튼을 눌러 다시 시도하세요/);
  allowWrites();
  await app.page.click('#cp-prof-save');
  await eventually(async () => (await stored(app)).stampDataUrl.endsWith(svg(0).toString('base64')));
});

test('a removal that fails brings the image back', async (t) => {
  const app = await openProfile(t);
  const allowWrites = app.home.blockWrites(PROFILE_FILE);
  await app.page.click('#cp-prof-stamp-rm');
  await app.sees('.toast.err', '이미지 제거 실패');
  await app.sees('#cp-prof-stamp-pv');
  allowWrites();
  await save(app);
  assert.equal((await stored(app)).stampDataUrl, STAMP);

  await app.page.click('#cp-prof-stamp-rm');
  await eventually(async () => (await stored(app)).stampDataUrl === '');
  assert.equal(await app.page.isVisible('#cp-prof-stamp-pv'), false);
});

test('typed texts are stored when the screen is left and when the window closes', async (t) => {
  const app = await openProfile(t);
  await freezeTimers(app);
  await app.page.fill('#cp-prof-ceo', ' 김누리 ');
  await app.goTo('customers');
  await eventually(async () => (await stored(app)).ceo === '김누리');
  assert.equal((await stored(app)).stampDataUrl, STAMP);

  await app.goTo('us');
  await app.page.fill('#cp-prof-cname', '박담당');
  await app.restart();
  assert.equal((await stored(app)).contactName, '박담당');
  await app.goTo('us');
  await app.sees('#cp-prof-stamp-pv[src^="blob:"]');
  assert.equal(await app.page.inputValue('#cp-prof-cname'), '박담당');
  assert.equal(await app.page.inputValue('#cp-prof-ceo'), '김누리');
});
