// The elements of a map inside another screen. Their ids begin with the area's prefix.
import { html } from '../shared/html.js';
import { captionOf } from './kinds.js';

export function areaMarkup({ prefix, texts, filterMarkup, chat }) {
  const km = `${prefix}-km`;
  const viewButton = (mode, caption) =>
    html`<button class="chip ${km}-view-btn" data-view="${mode}">${caption}</button>`;
  return html`<div class="row km-toolbar">
      <span class="km-modes" role="group" aria-label="보기 방식">
        ${viewButton('wiki', '💬 글')}${viewButton('tree', '🌳 트리')}${viewButton('graph', '🌐 노드')}
      </span>
      <input id="${km}-search" class="grow" aria-label="키워드 검색" placeholder="${texts.search}" />
      <button id="${km}-search-btn">검색</button>
      <button id="${km}-build-btn" class="primary">지식맵 생성/갱신</button>
    </div>
    ${filterMarkup}
    <div class="row km-status-row">
      <span id="${km}-status" class="hint grow" role="status"></span>
      <span id="${km}-zoom-bar" class="km-zoom-bar">
        <button id="${km}-zoom-in" class="small" title="확대">＋</button>
        <button id="${km}-zoom-out" class="small" title="축소">−</button>
        <button id="${km}-zoom-reset" class="small" title="초기화">⟲</button>
        <span id="${km}-zoom-level" class="hint num">100%</span>
      </span>
    </div>
    <div id="${km}-reading" class="km-layout"><div id="${km}-wiki" class="km-view km-wiki"></div></div>
    <div id="${km}-main-layout" class="km-layout">
      <div id="${km}-viz" class="km-view km-viz"></div>
      <div id="${km}-tree" class="km-view km-tree"></div>
      <aside id="${km}-panel" class="km-panel" aria-label="키워드 상세" tabindex="0" aria-live="polite"></aside>
    </div>
    ${chat && chatMarkup(chat)}`;
}

function chatMarkup({ log, input, send, clear, placeholder }) {
  return html`<div class="stack km-chat">
    <div class="heading-row">
      <h2>💬 지식맵에 질문</h2>
      <button id="${clear}" class="small">🗑 대화 초기화</button>
    </div>
    <div id="${log}" class="chat-log" role="log" tabindex="0" aria-label="지식맵 질문 대화">
      <p class="chat-hint">지식맵에 담긴 내용을 바탕으로 AI 가 답합니다.</p>
    </div>
    <div class="row">
      <input id="${input}" class="grow" aria-label="질문" placeholder="${placeholder}" autocomplete="off" />
      <button id="${send}" class="primary" aria-label="보내기">▶</button>
    </div>
  </div>`;
}

export const noticeMarkup = (content) => html`<div class="km-notice">${content}</div>`;

/**
 * What a view shows when the map has keywords but none to show here: how many there are, what hides them,
 * and the button that shows them. Building the map again would only spend requests.
 */
export function hiddenMarkup({ listed, search, hiddenBy, kinds, canShowAllKinds }) {
  if (listed === 0) return noticeMarkup(html`"${search}" 와(과) 맞는 키워드가 없습니다.`);
  if (hiddenBy === 'values') {
    return noticeMarkup(html`키워드 ${listed}개가 모두 가격·날짜 같은 보조 노드입니다.<br />
      <button class="small" data-action="show-values">💰 보조 노드도 보이기</button>`);
  }
  if (canShowAllKinds) {
    return noticeMarkup(html`키워드 ${listed}개가 있지만, 표시할 종류로 고른 것에는 없습니다.<br />
      <button class="small" data-action="show-all-kinds">모든 종류 보기</button>`);
  }
  const captions = kinds.map(captionOf).join(', ');
  return noticeMarkup(html`지식맵에 키워드 ${listed}개가 있지만, 이 화면의 종류(${captions})는 없습니다.<br />
    다른 종류는 🏛 우리 회사 › 🕸 우리 회사 지식맵에서 볼 수 있습니다.`);
}

/** What a view without keywords shows: the fact, and the way to change it. */
export function emptyMarkup(fact, { mark, firstStep } = {}) {
  return noticeMarkup(
    html`${mark && html`<div class="km-notice-mark">${mark}</div>`}${fact}<br />${firstStep}<b>[지식맵 생성/갱신]</b> 버튼을 누르세요.`,
  );
}
