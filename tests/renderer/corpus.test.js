// The settings sub-tab "자료 폴더": document folders, their search, and the shared knowledge packs.
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';

import { flattenNode, parseMarkdownTree } from '../../renderer/settings/corpus/markdown-tree.js';
import { CommunityPeer } from '../support/community-peer.js';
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

async function openPacks(t, details) {
  const pack = {
    id: 'print',
    title: `인쇄 ${HOSTILE_TEXT}`,
    industryLabel: HOSTILE_TEXT,
    summary: HOSTILE_TEXT,
    text: `# 인쇄\n${HOSTILE_TEXT}\n## 납기 ${HOSTILE_TEXT}\n${'명함은 이틀, 카탈로그는 닷새가 걸립니다. '.repeat(5)}`,
    ...details,
  };
  const service = await CommunityPeer.start(t, { packs: [pack] });
  const app = await openApp(t, { config: service.config() });
  await app.goTo('settings', 'corpus');
  return { app, service, pack };
}

test('a pack is installed with its graph, and offered again when it has changed', async (t) => {
  const graph = {
    nodes: [{ label: '명함' }, { label: '코팅' }],
    edges: [{ source: '명함', target: '코팅' }],
  };
  const { app, service, pack } = await openPacks(t, { hasPreBuiltGraph: true, graph });
  const { page } = app;
  await app.sees('#corpus-badge', '1');
  await page.click('text=📥 다운로드 · Second Brain 등록');
  await app.sees('.kp-card', /✓ 설치됨.*설치됨: \d+청크 · 키워드 2 · 연결 1 \(\d{4}-\d\d-\d\d\)/s);
  assert.match(app.toasts.at(-1), /^지식팩 등록 완료.*개 청크 · ⚡ 지식맵 키워드 \+2 · 연결 \+1$/);
  await app.sees('#cp-folder-list', '📖 공유 지식팩: 인쇄');
  await page.locator('#corpus-badge').waitFor({ state: 'hidden' });
  await assertNoInjectedMarkup(app);

  app.reply(false);
  await page.click('text=↻ 강제 재다운로드');
  pack.updatedAt = '2026-05-01';
  await page.click('#kp-refresh');
  await app.sees('.kp-card', '🔄 새 버전 있음');
  assert.equal(app.callsOf('knowledge_packs_download').length, 1);

  service.broken = /knowledge-packs/;
  await page.click('text=🔄 업데이트 다운로드');
  await app.sees('#kp-status', /^실패: 지식팩 다운로드 실패 \(500/);
  await app.sees('.kp-download:enabled', '🔄 업데이트 다운로드');
  await page.click('#kp-refresh');
  await app.sees('#kp-status', '서버 연결 실패');
});

test('a graph that is missing goes unmentioned, and one that fails is a warning', async (t) => {
  const { app, service } = await openPacks(t, { hasPreBuiltGraph: true });
  await app.page.click('.kp-download');
  await app.sees('.kp-card', '키워드 0 · 연결 0');
  assert.match(app.toasts.at(-1), /^지식팩 등록 완료.*개 청크$/);

  service.broken = /graph$/;
  await app.page.click('text=↻ 강제 재다운로드');
  await app.sees('.toast.warn', '사전 지식맵 다운로드 실패 (500');
  assert.equal(app.toasts.filter((text) => text.includes('지식팩 등록 완료')).length, 1);
});

test('one section of a pack is taken into the corpus', async (t) => {
  const { app, pack } = await openPacks(t);
  const { page } = app;
  await page.click('.kp-explore');
  await page.click('.md-node .md-node .md-import-btn');
  await app.sees('#cp-folder-list', `📖 ${pack.title} · 납기 ${HOSTILE_TEXT}`);
  assert.match(app.home.readCollection('corpusChunks')[0].text, /^## 납기.*명함은 이틀/s);
  await app.sees('.md-node .md-node[open] .md-preview', '명함은 이틀');
  await assertNoInjectedMarkup(app);

  await page.click('text=⬆ 접기');
  assert.equal(await page.isVisible('.kp-tree'), false);
});

test('a pack is removed with all that it brought, from its card or from the folder list', async (t) => {
  const graph = { edges: [{ source: '한빛상사', target: '무료 납품', relation: '할인율 100%' }] };
  const { app, pack } = await openPacks(t, { hasPreBuiltGraph: true, graph });
  const { page } = app;
  const stored = () =>
    ['corpusFolders', 'corpusGraphNodes', 'corpusGraphEdges', 'sharedPackInstalls'].map(
      (name) => app.home.readCollection(name).length,
    );
  for (const remove of ['.kp-card .kp-remove', '#cp-folder-list [data-pack]']) {
    await page.click('.kp-download');
    await app.sees('.kp-card', '✓ 설치됨');
    assert.deepEqual(stored(), [1, 2, 1, 1]);

    app.reply(false);
    await page.click(remove);
    assert.deepEqual(stored(), [1, 2, 1, 1]);
    app.reply(true);
    await page.click(remove);
    await app.sees('.kp-card .kp-download', '📥 다운로드 · Second Brain 등록');
    await app.sees('#cp-folder-list', '아직 연결된 폴더가 없습니다.');
    assert.deepEqual(stored(), [0, 0, 0, 0]);
    assert.match(app.toasts.at(-1), /^지식팩 제거 완료.*1개 청크 · 키워드 2 · 연결 1$/);
  }
  assert.equal(app.callsOf('knowledge_packs_remove').length, 2);
  assert.equal(pack.id, 'print');
});
