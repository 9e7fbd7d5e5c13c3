// What the board's list and its post page share.

export const CM_STATE = {
  category: 'all',
  /** Every category, in the order of arrival. */
  posts: [],
  currentPostId: null,
  /** The last page that arrived. */
  page: 1,
  hasBoard: false,
  isMock: false,
  likedLocal: new Set(),
};

export const showsSamples = () => CM_STATE.isMock || !CM_STATE.hasBoard;

const CM_CAT_META = {
  notice: { label: '📢 공지', tone: 'tone-err' },
  tips: { label: '💡 팁', tone: 'tone-advice' },
  feature: { label: '✨ 건의', tone: 'tone-progress' },
  question: { label: '❓ 질문', tone: 'tone-ok' },
  general: { label: '🗨 자유', tone: '' },
};

/** The caption and the classes of a post's category badge. */
export function badgeOf({ category }) {
  const key = Object.hasOwn(CM_CAT_META, category) ? category : 'general';
  const { label, tone } = CM_CAT_META[key];
  return { label, classes: `pill cm-cat-badge ${key} ${tone}` };
}
