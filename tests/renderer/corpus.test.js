// The settings sub-tab "자료 폴더": document folders, their search, and the shared knowledge packs.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';

import { flattenNode, parseMarkdownTree } from '../../renderer/settings/corpus/markdown-tree.js';
import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';

test('a folder is connected, searched and removed', async (t) => {
  const app = await openApp(t);
  const { page } = app;
  const name = '<i data-injected>자료';
  const note = `누리패키지 납기는 열흘입니다. ${HOSTILE_TEXT} ${'긴 설명 '.repeat(100)}`;
  const folder = path.dirname(app.home.write(`${name}/${name}.txt`, note));
  await app.goTo('settings', 'corpus');
  await app.sees('#cp-folder-list', '아직 연결된 폴더가 없습니다.');

  app.intercept('dialog:open', () => `${folder}/없음`);
  await page.click('#cp-add');
  await app.sees('#cp-progress', /^실패: 폴더가 아닙니다/);
  app.intercept('dialog:open', () => null);
  await page.click('#cp-add');
  await eventually(async () => (await page.textContent('#cp-progress')) === '');

  await app.call('corpus_import_text', {
    label: '메모',
    title: '메모',
    content: '후가공 단가 '.repeat(20),
    source: '',
  });
  app.intercept('dialog:open', () => folder);
  await page.click('#cp-add');
  await app.sees('#cp-progress', '✓ 1개 파일 인덱싱 완료');
  await app.sees('#cp-folder-list', folder);
  await app.sees('#cp-size', /^1\.\d KB$/);
  await app.sees('#cp-text', new RegExp(`^${app.home.readCollection('corpusChunks').length}$`));

  await page.fill('#cp-q', '누리패키지');
  await page.click('#cp-search');
  await app.sees('.corpus-hit .meta', `${name}.txt · text`);
  await assertNoInjectedMarkup(app);

  await page.click(`#cp-folder-list .row:has-text("자료") button`);
  await app.sees('#cp-folders', /^1$/);
  await page.press('#cp-q', 'Enter');
  await app.sees('#cp-results', '일치 없음');

  app.reply(false);
  await page.click('#cp-clear');
  await page.click('#cp-clear');
  await app.sees('#cp-size', /^0 B$/);
  assert.equal(app.callsOf('corpus_clear').length, 1);
});

test('a text is cut into sections at its headings', () => {
  const outline = ({ title, content, children }) => [title, content, ...children.map(outline)];
  const tree = parseMarkdownTree(
    '머리말\r\n\r\n# 인쇄  \n\n본문\n\n#붙은 글\n### 깊은 절\n## 얕은 절\n끝\n####### 일곱\n# 포장',
  );
  assert.deepEqual(outline(tree), [
    '(문서)',
    '머리말',
    ['인쇄', '본문\n\n#붙은 글', ['깊은 절', ''], ['얕은 절', '끝\n####### 일곱']],
    ['포장', ''],
  ]);
  assert.equal(
    flattenNode(tree.children[0]),
    '# 인쇄\n\n본문\n\n#붙은 글\n\n### 깊은 절\n\n## 얕은 절\n\n끝\n####### 일곱',
  );
});
