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
import { html, render, sourceOf } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { openBoardPost } from './post.js';
import { badgeOf, CM_STATE } from './state.js';

/** How the backend begins both of its errors about the credential: missing, and rejected. */
const CREDENTIAL_ERROR = '커뮤니티 인증 키';

/** Stands under the cards while a page is on its way, or after it has failed to come. */
let notice = '';

/**
 * The posts of the chosen category in the order of their cards, pinned ones first and then the newest. A
 * page that arrives adds only its own cards, each in its place, so that it costs what its posts cost however
 * many are loaded already.
 */
let shown = [];
const knownIds = new Set();
/** The card of each shown post by its id, which finds a card's place without walking the list. */
const cardOf = new Map();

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
    knownIds.clear();
    hide('cm-posts-footer');
    redrawBoardPosts();
  }
  showNotice('불러오는 중…');
  return fetchPage(reset ? 1 : CM_STATE.page + 1);
}

function takePage({ page, posts, hasNext, isMock, failure }) {
  setVisible('cm-credential', failure?.startsWith(CREDENTIAL_ERROR));
  if (!failure) {
    // A post written meanwhile pushes the end of one page onto the next.
    const added = (posts ?? []).filter(({ id }) => !knownIds.has(id) && knownIds.add(id));
    CM_STATE.posts.push(...added);
    Object.assign(CM_STATE, { page, isMock: Boolean(isMock) });
    setVisible('cm-posts-footer', hasNext);
    const group = pageGroup();
    for (const post of added.filter(isShown)) addCard(post, group);
  }
  showNotice(failure ? `불러오기 실패: ${failure}` : '');
}

const timeOf = (post) => Date.parse(post.createdAt) || 0;
const pinnedThenNewest = (a, b) => Boolean(b.pinned) - Boolean(a.pinned) || timeOf(b) - timeOf(a);
const isShown = (post) => CM_STATE.category === 'all' || (post.category || 'general') === CM_STATE.category;

/** Draws every card again, for another category or a new start. */
function redrawBoardPosts() {
  shown = CM_STATE.posts.filter(isShown).sort(pinnedThenNewest);
  render(byId('cm-posts'), shown.map(postCard));
  cardOf.clear();
  for (const card of byId('cm-posts').children) cardOf.set(card.dataset.id, card);
  showNotice(notice);
}

/**
 * The cards of one page stand together in a group of their own, so that the web view lays out and paints the
 * list by its groups: a page that comes then costs what its own cards cost, not every card loaded before it.
 */
function pageGroup() {
  const group = document.createElement('div');
  group.className = 'stack';
  return group;
}

/** After the cards that come before it, as a sort of all would place it: at the end of the page's group. */
function addCard(post, group) {
  let low = 0;
  let high = shown.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (pinnedThenNewest(shown[middle], post) <= 0) low = middle + 1;
    else high = middle;
  }
  const template = document.createElement('template');
  template.innerHTML = sourceOf(postCard(post));
  const card = template.content.firstElementChild;
  const next = low < shown.length ? cardOf.get(String(shown[low].id)) : null;
  if (next) next.before(card);
  else {
    const list = byId('cm-posts');
    if (!group.isConnected) list.insertBefore(group, noticeIn(list));
    group.append(card);
  }
  cardOf.set(card.dataset.id, card);
  shown.splice(low, 0, post);
}

/** The line under the cards, which is always the list's last child, or null. */
const noticeIn = (list) => (list.lastElementChild?.matches('.cm-empty-list') ? list.lastElementChild : null);

/** The line under the cards: the notice, else a word that there are none. */
function showNotice(text) {
  notice = text;
  const list = byId('cm-posts');
  const note = notice || (shown.length === 0 && '아직 글이 없습니다. 첫 글을 남겨주세요!');
  noticeIn(list)?.remove();
  if (note)
    list.insertAdjacentHTML('beforeend', sourceOf(html`<div class="empty cm-empty-list">${note}</div>`));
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
  redrawBoardPosts();
});
onActivate('cm-posts', '.cm-post-card', (card) => openBoardPost(card.dataset.id));
onClick('cm-load-more', () => whileBusy('cm-load-more', () => loadBoardPosts({ reset: false })));
onBusyClick('cm-credential-save', storeCredential);
onEnterPress('cm-credential-input', 'cm-credential-save');
