// One post with its likes and comments.
import { byId, hide, onClick, setText, setVisible, show, whileBusy } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { errorText, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { showToast } from '../shared/toast.js';
import { badgeOf, CM_STATE, showsSamples } from './state.js';

const SAMPLE_NOTE = '(샘플 데이터 — 실제 게시판에서 본문이 여기 표시됩니다.)';

const commentField = byId('cm-comment-input');

/** The post for which the text in the comment field was written. */
let commentedId = null;

const showPost = latestOnly(
  (id) => fetchPost(id).catch((error) => ({ failure: errorText(error) })),
  (answer) => (answer?.post ? renderPostDetail(answer) : showInstead('불러오기 실패', answer?.failure)),
);

export function openBoardPost(id) {
  if (id !== commentedId) commentField.value = '';
  CM_STATE.currentPostId = commentedId = id;
  hide('cm-board-view');
  show('cm-post-view');
  showInstead('불러오는 중…');
  return showPost(id);
}

export function closeBoardPost() {
  CM_STATE.currentPostId = null;
  hide('cm-post-view');
  show('cm-board-view');
}

async function fetchPost(id) {
  if (!showsSamples()) return window.api.communityBoard.getPost(id);
  const post = CM_STATE.posts.find((sample) => String(sample.id) === id);
  return { post: { ...post, body: `${post.summary}\n\n${SAMPLE_NOTE}` } };
}

/** A message in the place of a post, with nothing left of the one shown before. */
function showInstead(title, body = '') {
  renderPostDetail({ post: { title, body } });
  showPostParts(false);
  byId('cm-comments-list').replaceChildren();
}

function showPostParts(areShown) {
  for (const part of ['cm-post-cat', 'cm-post-meta', 'cm-post-like']) setVisible(part, areShown);
}

function renderPostDetail({ post, comments }) {
  const { label, classes } = badgeOf(post);
  Object.assign(byId('cm-post-cat'), { textContent: label, className: classes });
  setText('cm-post-title', post.title || '(제목 없음)');
  setText('cm-post-author', post.authorName || '-');
  setText('cm-post-date', today(post.createdAt));
  setText('cm-post-body', post.body ?? '');
  showLikes(post.likeCount, CM_STATE.likedLocal.has(CM_STATE.currentPostId) || post.liked === true);
  showPostParts(true);
  setText('cm-comment-count', comments?.length ?? 0);
  render(
    byId('cm-comments-list'),
    comments?.length > 0 ? comments.map(commentBlock) : html`<div class="hint">첫 댓글을 남겨보세요.</div>`,
  );
}

function commentBlock({ authorName, createdAt, body }) {
  return html`<div class="step-box cm-comment">
    <div class="meta">${authorName || '-'} · ${today(createdAt)}</div>
    <div class="pre-wrap">${body}</div>
  </div>`;
}

function showLikes(count, isLiked) {
  setText('cm-post-like-count', count ?? 0);
  setText('cm-post-like-icon', isLiked ? '❤️' : '🤍');
  byId('cm-post-like').classList.toggle('liked', isLiked);
}

async function toggleLike() {
  const id = CM_STATE.currentPostId;
  if (showsSamples()) return showToast('좋아요는 실제 게시판에서만 남길 수 있습니다.', { variant: 'warn' });
  try {
    const { likeCount, liked } = await window.api.communityBoard.toggleLike(id);
    if (liked) CM_STATE.likedLocal.add(id);
    else CM_STATE.likedLocal.delete(id);
    if (id === CM_STATE.currentPostId) showLikes(likeCount, Boolean(liked));
  } catch (error) {
    alert(`실패: ${errorText(error)}`);
  }
}

async function sendComment() {
  const id = CM_STATE.currentPostId;
  const body = commentField.value.trim();
  if (!body) return;
  if (!CM_STATE.hasBoard) return alert('댓글은 실제 게시판에서만 남길 수 있습니다.');
  try {
    await window.api.communityBoard.createComment(id, body);
  } catch (error) {
    return alert(`댓글 실패: ${errorText(error)}`);
  }
  if (id === commentedId) commentField.value = '';
  if (id === CM_STATE.currentPostId) await openBoardPost(id);
}

/** Back to the list, with the focus on the card of the post that was open. */
function leavePost() {
  const id = CM_STATE.currentPostId;
  closeBoardPost();
  refocus([...byId('cm-posts').querySelectorAll('.cm-post-card')].find((card) => card.dataset.id === id));
}

onClick('cm-back', leavePost);
onClick('cm-post-like', () => whileBusy('cm-post-like', toggleLike));
onClick('cm-comment-send', () => whileBusy('cm-comment-send', sendComment));
