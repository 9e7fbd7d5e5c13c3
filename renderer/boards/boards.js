// The two columns of announcement feeds. The screen shows only where the configuration enables a feed.
import { byId, hide, onActivate, onClick, setText, setVisible } from '../shared/dom.js';
import { clockTime, errorText, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { navButton, onScreenEnter } from '../shared/navigation.js';
import { CONFIG } from '../shared/state.js';

const SOURCES = ['community', 'internal'];

export function setUpBoards() {
  if (!SOURCES.some((source) => CONFIG.boards[source].enabled)) return hide(navButton('boards'));
  for (const source of SOURCES) setText(`board-${source}-label`, CONFIG.boards[source].label);
}

export async function refreshBoards(options = {}) {
  const feeds = await window.api.boards.fetchAll(options);
  for (const source of SOURCES) renderPosts(byId(`board-${source}`), feeds[source]);

  const total = SOURCES.flatMap((source) => feeds[source].posts ?? []).length;
  setText('boards-badge', total > 99 ? '99+' : total);
  setVisible('boards-badge', total > 0);
  setText('boards-updated', total > 0 ? `업데이트: ${clockTime(Date.now())}` : '');
}

function renderPosts(container, feed) {
  const reason = whyEmpty(feed);
  render(
    container,
    reason
      ? html`<div class="empty post-empty">${reason}</div>`
      : feed.posts.map((post) => postEntry(post, feed)),
  );
}

function whyEmpty({ disabled, notConfigured, error, posts }) {
  if (disabled) return '관리자가 비활성화했습니다.';
  if (notConfigured) return '피드 URL이 설정되지 않았습니다.';
  if (posts?.length > 0) return null;
  return error ? `가져오기 실패: ${error}` : '게시글 없음';
}

function postEntry({ title, pinned, author, publishedAt, summary, detailUrl }, { stale }) {
  return html`<div class="list-item post" data-url="${detailUrl}" tabindex="0" role="link">
    <strong>${pinned ? '📌 ' : ''}${title}</strong>
    <div class="meta">${author} · ${today(publishedAt)}${stale ? ' · (오프라인 캐시)' : ''}</div>
    ${summary && html`<div class="hint">${summary}</div>`}
  </div>`;
}

onScreenEnter('boards', refreshBoards);
onClick('boards-refresh', () => refreshBoards({ force: true }));
onActivate('board-columns', '.post', (post) =>
  window.api.boards.open(post.dataset.url).catch((error) => alert(errorText(error))),
);
