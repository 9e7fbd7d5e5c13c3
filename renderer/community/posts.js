// The board's list. Pages are always asked for all categories, because the filter works on what is loaded.
import {
  all,
  byId,
  delegate,
  hide,
  markActive,
  onActivate,
  onBusyClick,
  onClick,
  onEnterPress,
  setVisible,
  whileBusy,
} from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { openBoardPost } from './post.js';
import { badgeOf, CM_STATE } from './state.js';

/** How the backend begins both of its errors about the credential: missing, and rejected. */
const CREDENTIAL_ERROR = '커뮤니티 인증 키';

/** Stands under the cards while a page is on its way, or after it has failed to come. */
let notice = '';

const fetchPage = latestOnly(
  (page) =>
    window.api.communityBoard.listPosts(page, 'all').then(
      (answer) => ({ ...answer, page, failure: null }),
      (error) => ({ failure: errorText(error) }),
    ),
  takePage,
);

/** Loads the next page, or with `reset` starts again from the first. */
export function loadBoardPosts({ reset }) {
  if (reset) {
    Object.assign(CM_STATE, { page: 1, posts: [] });
    hide('cm-posts-footer');
  }
  notice = '불러오는 중…';
  renderBoardPosts();
  return fetchPage(reset ? 1 : CM_STATE.page + 1);
}

function takePage({ page, posts, hasNext, isMock, failure }) {
  notice = failure ? `불러오기 실패: ${failure}` : '';
  setVisible('cm-credential', failure?.startsWith(CREDENTIAL_ERROR));
  if (!failure) {
    // A post written meanwhile pushes the end of one page onto the next.
    const added = (posts ?? []).filter(({ id }) => !CM_STATE.posts.some((known) => known.id === id));
    Object.assign(CM_STATE, { page, posts: [...CM_STATE.posts, ...added], isMock: Boolean(isMock) });
    setVisible('cm-posts-footer', hasNext);
  }
  renderBoardPosts();
}

const timeOf = (post) => Date.parse(post.createdAt) || 0;
const pinnedThenNewest = (a, b) => Boolean(b.pinned) - Boolean(a.pinned) || timeOf(b) - timeOf(a);

function renderBoardPosts() {
  const { category, posts } = CM_STATE;
  const shown = posts.filter((post) => category === 'all' || (post.category || 'general') === category);
  const note = notice || (shown.length === 0 && '아직 글이 없습니다. 첫 글을 남겨주세요!');
  render(byId('cm-posts'), [
    shown.sort(pinnedThenNewest).map(postCard),
    note && html`<div class="empty cm-empty-list">${note}</div>`,
  ]);
}

function postCard(post) {
  const { label, classes } = badgeOf(post);
  return html`<div class="cm-card cm-post-card ${Boolean(post.pinned) && 'pinned'}" data-id="${post.id}" tabindex="0" role="button">
    <span class="${classes}">${label}</span>
    <span class="cm-card-text">
      <strong class="ellipsis">${post.title || '(제목 없음)'}</strong>
      <span class="hint ellipsis">${post.summary}</span>
    </span>
    <span class="hint ellipsis cm-post-by">${post.authorName || '-'}</span>
    <span class="hint cm-count" title="댓글">💬 ${post.commentCount ?? 0}</span>
    <span class="hint cm-count" title="좋아요">❤️ ${post.likeCount ?? 0}</span>
  </div>`;
}

async function storeCredential() {
  const field = byId('cm-credential-input');
  const credential = field.value.trim();
  if (!credential) return field.focus();
  try {
    await window.api.llm.setKey('community', credential);
  } catch (error) {
    return alert(`저장 실패: ${errorText(error)}`);
  }
  field.value = '';
  await loadBoardPosts({ reset: true });
}

delegate('cm-categories', 'click', '.cm-cat', (chosen) => {
  CM_STATE.category = chosen.dataset.cat;
  markActive(all('.cm-cat', 'cm-categories'), (button) => button === chosen);
  renderBoardPosts();
});
onActivate('cm-posts', '.cm-post-card', (card) => openBoardPost(card.dataset.id));
onClick('cm-load-more', () => whileBusy('cm-load-more', () => loadBoardPosts({ reset: false })));
onBusyClick('cm-credential-save', storeCredential);
onEnterPress('cm-credential-input', 'cm-credential-save');
