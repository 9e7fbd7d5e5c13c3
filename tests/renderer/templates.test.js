import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { officeFixture } from '../support/paths.js';
import { seesAlert, seesToast, textsOf } from '../support/quotations.js';

const ROOT = '.config/tallydesk/company-templates';

const entry = (id, more) => ({
  id,
  file: `${id}.xlsx`,
  name: `양식 ${id}`,
  styleGuide: '',
  fileHash: id,
  ingestedAt: '2026-03-01T09:00:00+00:00',
  bytes: 0,
  default: false,
  ...more,
});

async function openTemplates(t, templates, options) {
  const app = await openApp(t, { sampleData: false, ...options });
  app.home.write(`${ROOT}/_index.json`, JSON.stringify({ templates }));
  await app.goTo('company-template');
  await app.sees('#ct-root', ROOT);
  return app;
}

const inCard = (app, id, selector) => app.page.locator(`.ct-card[data-id="${id}"] ${selector}`);
const press = (app, id, caption) => inCard(app, id, `button:has-text("${caption}")`).click();

test('a scan learns new files, explains the failed ones and skips the known', async (t) => {
  const app = await openTemplates(t, []);
  await app.sees('#ct-list', '아직 등록된 양식이 없습니다.');
  app.home.write(`${ROOT}/견적.xlsx`, officeFixture('quotation.xlsx'));
  const broken = app.home.write(`${ROOT}/<i data-injected>.docx`, 'no archive');
  const answer = app.llm.answerLater();
  await app.page.click('#ct-rescan');
  await app.sees('#ct-rescan:disabled', '🔄 스캔 중…');
  answer({ name: HOSTILE_TEXT, guide: HOSTILE_TEXT });
  await seesToast(app, '새 양식 1개 학습 완료');
  await app.sees('#ct-scan-msg', /^새로 학습한 양식 1개 · 오류 1개 · 총 1개 등록됨$/);
  await app.sees('#ct-scan-errors', '📋 해결 안 되면 "<i data-injected>.docx" 의 형식을');
  await app.sees('.ct-card.is-default .ct-guide', HOSTILE_TEXT);
  assert.deepEqual(await textsOf(app, '.ct-file'), ['📄 견적.xlsx · 7.2 KB']);
  await assertNoInjectedMarkup(app);

  fs.rmSync(broken);
  await app.page.click('#ct-rescan');
  await app.sees('#ct-scan-msg', /^기존과 동일하여 스킵 1개 · 총 1개 등록됨$/);
  assert.equal(await app.page.locator('#ct-scan-errors').count(), 0);

  app.refuse('company_templates_scan', '폴더 오류');
  await app.page.click('#ct-rescan');
  await app.sees('#ct-scan-msg', '스캔 실패: 폴더 오류');
  await app.sees('#ct-rescan:enabled', '🔄 다시 스캔');
});

test('without a connected AI the scan leads to the settings', async (t) => {
  const app = await openTemplates(t, [], { connected: false, userState: { seenOnboarding: true } });
  await app.page.locator('#ct-rescan').dispatchEvent('click');
  await app.sees('#settings-subtabs');
  assert.deepEqual(app.callsOf('company_templates_scan'), []);
});

test('a card is renamed, annotated, made the default and deleted with its file', async (t) => {
  const notes = `\n${HOSTILE_TEXT} `;
  const app = await openTemplates(t, [entry('T01', { default: true, notes }), entry('T02')]);
  const file = app.home.write(`${ROOT}/T01.xlsx`, 'content');
  assert.deepEqual(await textsOf(app, '.ct-file'), ['📄 T01.xlsx', '📄 T02.xlsx']);
  assert.equal(await inCard(app, 'T01', 'textarea').inputValue(), notes);

  await inCard(app, 'T01', 'input').fill(' ');
  await inCard(app, 'T02', 'input').fill(' 간이 양식 ');
  await inCard(app, 'T02', 'textarea').fill(' 숫자만 ');
  await seesToast(app, '이름이 저장되었습니다');
  assert.deepEqual(app.callsOf('company_templates_rename'), [{ id: 'T02', name: '간이 양식' }]);
  await press(app, 'T02', '기본으로 설정');
  await app.sees('.ct-card.is-default', 'T02');
  await press(app, 'T02', '메모 저장');
  await seesToast(app, '메모가 저장되었습니다');

  app.reply(false, true);
  await press(app, 'T01', '삭제');
  await press(app, 'T01', '삭제');
  await seesToast(app, '삭제 완료');
  assert.equal(app.callsOf('company_templates_remove').length, 1);
  assert.equal(fs.existsSync(file), false);
  const { templates } = await app.call('company_templates_list');
  assert.deepEqual(
    templates.map((kept) => [kept.name, kept.notes]),
    [['간이 양식', ' 숫자만 ']],
  );
});

test('every failure is shown, and a refused name goes back', async (t) => {
  const app = await openTemplates(t, [entry('T01')]);
  app.home.blockWrites(`${ROOT}/_index.json`);
  await inCard(app, 'T01', 'input').fill('새 이름');
  await inCard(app, 'T01', 'input').blur();
  await eventually(() => app.alerts[0].startsWith('이름 변경 실패: '));
  assert.equal(await inCard(app, 'T01', 'input').inputValue(), '양식 T01');
  await press(app, 'T01', '메모 저장');
  await eventually(() => app.alerts[1].startsWith('실패: '));

  for (const [button, command, prefix] of [
    ['ct-open', 'open_root', ''],
    ['ct-change-root', 'set_root', '폴더 변경 실패: '],
    ['ct-reset-root', 'reset_root', '되돌리기 실패: '],
  ]) {
    app.refuse(`company_templates_${command}`, '권한 없음');
    await app.page.click(`#${button}`);
    await seesAlert(app, `${prefix}권한 없음`);
  }
  app.refuse('company_templates_list', HOSTILE_TEXT);
  await app.goTo('company-template');
  await app.sees('#ct-list', `목록을 불러오지 못했습니다: ${HOSTILE_TEXT}`);
});

test('the folder is changed, and comes back by a blank answer or by its button', async (t) => {
  const app = await openTemplates(t, [entry('T01')]);
  const elsewhere = path.join(app.home.path, '회사양식');
  app.reply(false);
  await app.page.click('#ct-change-root');
  for (const [button, answer] of [
    ['#ct-change-root', '  '],
    ['#ct-reset-root', true],
  ]) {
    app.reply(` ${elsewhere} `, answer);
    await app.page.click('#ct-change-root');
    await app.sees('#ct-root-mode', '사용자 지정');
    await app.sees('#ct-root', elsewhere);
    await app.sees('#ct-list', '아직 등록된 양식이 없습니다.');
    await app.page.click(button);
    await app.sees('#ct-root-mode', '기본 폴더');
    await app.sees('.ct-card', 'T01');
  }
  assert.equal(app.callsOf('company_templates_reset_root').length, 2);
});
