// The community screen and the announcement columns.
import assert from 'node:assert/strict';
import test from 'node:test';

import { COMMUNITY_KEY, CommunityPeer } from '../support/community-peer.js';
import { eventually } from '../support/eventually.js';
import { assertNoInjectedMarkup, HOSTILE_TEXT, openApp } from '../support/open-app.js';
import { saveScreenshots } from '../support/screenshots.js';

const titles = (app) => app.page.locator('.cm-post-card strong').allTextContents();

async function openBoard(t, content, community) {
  const service = await CommunityPeer.start(t, content);
  const app = await openApp(t, { config: service.config(community) });
  await app.call('llm_set_key', { providerId: 'community', key: COMMUNITY_KEY });
  await app.goTo('community');
  return { app, service, page: app.page };
}

test('with no service set up the screens say so, send nothing, and the samples can only be read', async (t) => {
  const app = await openApp(t, { config: { branding: { appName: '말랑AI' } } });
  const { page } = app;
  await app.goTo('settings', 'corpus');
  await app.sees('#kp-status', /^지식팩 서비스가 설정되지 않았습니다.*community\.boardApiUrl/);
  await app.goTo('community');
  await app.sees('#cm-mock-banner', /커뮤니티 서비스가 설정되지 않았습니다.*community\.boardApiUrl/s);
  await saveScreenshots(page, 'community-no-service');
  await app.sees('#cm-new-post:disabled');
  await page.click('.cm-post-card.pinned:first-child');
  await app.sees('#cm-post-body', '(샘플 데이터 — 실제 게시판에서 본문이 여기 표시됩니다.)');

  await page.click('#cm-post-like');
  await page.fill('#cm-comment-input', '안녕하세요');
  await page.click('#cm-comment-send');
  await eventually(() => app.toasts.length === 1 && app.alerts.length === 1);
  assert.deepEqual(
    app.calls.filter(({ name }) =>
      /^(community_(get|create|toggle|fetch)|knowledge_packs_(list|fetch))/.test(name),
    ),
    [],
  );

  await page.click('#cm-back');
  await page.click('.cm-cat[data-cat="question"]');
  await app.sees('#cm-posts', '아직 글이 없습니다.');
});

test('the board asks for its credential until it has one that the service accepts', async (t) => {
  const service = await CommunityPeer.start(t, { posts: [{ id: 'a', title: '첫 글' }] });
  const app = await openApp(t, { config: service.config() });
  await app.goTo('community');
  for (const [complaint, key] of [
    ['없습니다', 'wrong'],
    ['거부', COMMUNITY_KEY],
  ]) {
    await app.sees('#cm-posts', new RegExp(`^불러오기 실패: .*${complaint}`));
    await app.page.fill('#cm-credential-input[type="password"]', key);
    await app.page.click('#cm-credential-save');
  }
  await app.sees('.cm-post-card', '첫 글');

  service.broken = /posts/;
  await app.goTo('community');
  await app.sees('#cm-posts', '불러오기 실패: 서버 오류 (500');
  assert.equal(await app.page.isVisible('#cm-credential'), false);
});

test('paging neither skips nor doubles a post, whatever the filter and after a failure', async (t) => {
  const posts = Array.from({ length: 45 }, (_, id) => ({
    id,
    title: `글 ${id}`,
    category: id % 2 ? 'tips' : undefined,
    createdAt: new Date(2026, 3, 1, -id),
    pinned: id === 30,
  }));
  const { app, service, page } = await openBoard(t, { posts: [...posts] });
  await page.click('.cm-cat[data-cat="tips"]');
  service.broken = /page=2/;
  await page.click('#cm-load-more');
  await app.sees('#cm-posts', /글 19.*불러오기 실패/s);

  service.broken = null;
  service.posts.unshift({ id: 'written-meanwhile' });
  await page.click('#cm-load-more');
  await page.click('#cm-load-more');
  await app.sees('.cm-post-card', '글 43');
  assert.deepEqual(
    await titles(app),
    posts.filter((post) => post.category === 'tips').map((post) => post.title),
  );
  assert.equal(await page.isVisible('#cm-load-more'), false);

  await page.click('.cm-cat[data-cat="all"]');
  assert.deepEqual(await titles(app), [
    '글 30',
    ...posts.filter((post) => !post.pinned).map((post) => post.title),
  ]);
});

/**
 * Runs in the page: the selectors whose `:empty` watches the board's list. The web view styles every card of
 * a watched list again at each card that comes, so a page would cost all the posts loaded. A `:empty` watches
 * the elements that the rest of its compound names by an id or a class of its own, and every element without
 * one, as in `:is(#a, #b):empty`.
 */
function boardListWatchers() {
  const list = document.getElementById('cm-posts');
  /** The selector with what stands inside brackets and quotes masked, so that only its own marks show. */
  const outside = (text) => {
    let depth = 0;
    let quote = '';
    return [...text]
      .map((char) => {
        const open = depth > 0 || quote !== '';
        if (quote) quote = char === quote ? '' : quote;
        else if (`'"`.includes(char)) quote = char;
        else if ('([{'.includes(char)) depth++;
        else if (')]}'.includes(char)) depth--;
        return open || depth > 0 || quote ? '_' : char;
      })
      .join('');
  };
  const split = (text, pattern) => {
    const parts = [];
    let from = 0;
    for (const { index, 0: mark } of outside(text).matchAll(pattern)) {
      parts.push(text.slice(from, index));
      from = index + mark.length;
    }
    return [...parts, text.slice(from)].map((part) => part.trim()).filter(Boolean);
  };
  const watches = (compound) => {
    const rest = compound.replaceAll(':empty', '').replace(/:(not|is|where|has)\(\s*\)/g, '');
    return !/[#.]/.test(outside(rest)) || list.matches(rest);
  };
  const selectors = [];
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule.selectorText?.includes(':empty')) selectors.push(rule.selectorText);
      if (rule.cssRules) visit(rule.cssRules);
    }
  };
  for (const sheet of document.styleSheets) visit(sheet.cssRules);
  return selectors.filter((selector) =>
    split(selector, /,/g).some((one) =>
      split(one, /\s*[>+~]\s*|\s+/g).some((compound) => compound.includes(':empty') && watches(compound)),
    ),
  );
}

test("no style rule watches the board's list for emptiness", async (t) => {
  const { app, page } = await openBoard(t, { posts: [{ id: 'a', title: '첫 글' }] });
  await app.sees('.cm-post-card', '첫 글');
  assert.deepEqual(await page.evaluate(boardListWatchers), []);
});

test('a post is read, liked, commented on and written', async (t) => {
  const hostile = Object.fromEntries(
    ['title', 'summary', 'body', 'authorName', 'category'].map((key) => [key, HOSTILE_TEXT]),
  );
  const { app, service, page } = await openBoard(t, {
    posts: [{ id: 7, likeCount: 2, liked: false, ...hostile }],
  });
  await page.press('.cm-post-card', 'Enter');
  await app.sees('#cm-comments-list', '첫 댓글을 남겨보세요.');
  await page.click('#cm-post-like');
  await app.sees('#cm-post-like.liked', /❤️\s+3/);
  await page.fill('#cm-comment-input', ` ${HOSTILE_TEXT} `);
  await page.click('#cm-comment-send');
  await app.sees('.cm-comment', HOSTILE_TEXT);
  await app.sees('#cm-post-like.liked');
  assert.equal(await page.inputValue('#cm-comment-input'), '');
  await assertNoInjectedMarkup(app);

  await app.goTo('community', 'faq');
  await page.click('#cm-new-post');
  await page.fill('#cm-compose-title', '납기 질문');
  await page.click('#cm-compose-send');
  await page.fill('#cm-compose-body', '며칠 걸리나요?');
  await page.selectOption('#cm-compose-cat', 'question');
  service.broken = /posts/;
  await page.click('#cm-compose-send');
  await eventually(() =>
    assert.match(app.alerts.join('|'), /^제목과 내용을 입력해 주세요\.\|등록 실패: 서버 오류/),
  );
  service.broken = null;
  await page.click('#cm-compose-send');
  await app.sees('.cm-post-card', /❓ 질문\s+납기 질문/);
  assert.equal(service.posts[0].body, '며칠 걸리나요?');

  service.broken = /posts/;
  await page.click('.cm-post-card');
  await app.sees('.cm-article', /불러오기 실패.*서버 오류/s);
  assert.equal(await page.locator('.cm-comment').count(), 0);
});

test("the service's announcement and channels join the configured ones", async (t) => {
  const channel = (platform, label) => ({
    platform,
    label,
    url: `https://${platform}.example/`,
    description: '',
  });
  const content = {
    announcements: [
      { title: '보통 공지' },
      { title: HOSTILE_TEXT, summary: '점검', author: '운영팀', pinned: true },
    ],
    settings: {
      channels: [channel('Discord', ''), channel('kakao', HOSTILE_TEXT), {}],
      developerEmail: 'new@maker.example',
    },
  };
  const configured = {
    channels: [channel('slack', '사내'), channel('kakao', '중복')],
    developerEmail: 'old@maker.example',
  };
  const { app, page } = await openBoard(t, content, configured);
  await page.click('.sub-item[data-sub="dev"]');
  await app.sees('#cm-announce', /운영팀.*data-injected.*점검/s);
  await app.sees('.cm-channel-card', 'Discord 서버');
  assert.deepEqual(await page.locator('.cm-channel-card strong').allTextContents(), [
    'Discord 서버',
    HOSTILE_TEXT,
    '사내',
  ]);
  await assertNoInjectedMarkup(app);
  await app.sees('#cm-mail-sub', 'old@');
  // Without a website the footer names the application and its maker, and ends there.
  assert.equal(await page.textContent('#cm-app-info'), '말랑AI · Velmont Labs');
  assert.equal(await page.isVisible('#cm-home-link'), false);

  await page.click('.cm-channel-card:last-child');
  await app.goTo('community');
  await page.click('#cm-mail');
  const mail = `mailto:new@maker.example?subject=${encodeURIComponent('[말랑AI] 사용자 문의')}`;
  await eventually(() => assert.deepEqual(app.driver.opened, ['https://slack.example/', mail]));
});

test('the announcement columns show why they are empty, or their posts', async (t) => {
  const app = await openApp(t);
  await app.goTo('boards');
  await app.sees('#board-internal', '관리자가 비활성화했습니다.');

  await app.page.evaluate((title) => {
    const community = { stale: true, posts: [{ title, pinned: true, detailUrl: 'https://maker.example/1' }] };
    window.api.boards.fetchAll = async () => ({ community, internal: { error: '시간 초과' } });
  }, HOSTILE_TEXT);
  await app.page.click('#boards-refresh');
  await app.sees('#board-internal', '가져오기 실패: 시간 초과');
  await (await app.sees('.post', /📌 .*data-injected.*\(오프라인 캐시\)/s)).click();
  await eventually(() => app.driver.opened.includes('https://maker.example/1'));
});
