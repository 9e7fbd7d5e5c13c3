// The maker's community board, and the announcement boards, which have no service behind them.
import { call, command, neverFires } from './call.js';

const disabledBoard = (source) => ({ source, disabled: true, posts: [] });

export const boards = {
  open: command('app_open_external', 'url'),
  fetch: async (source) => disabledBoard(source),
  fetchAll: async () => ({ community: disabledBoard('community'), internal: disabledBoard('internal') }),
  onPrefetched: neverFires,
};

export const communityBoard = {
  listPosts: (page, category) =>
    call('community_list_posts', { page: page || 1, category: category || null }),
  getPost: command('community_get_post', 'id'),
  createPost: (title, body, category) =>
    call('community_create_post', { title, body, category: category || 'general' }),
  createComment: command('community_create_comment', 'postId', 'body'),
  toggleLike: command('community_toggle_like', 'postId'),
  fetchAnnouncements: command('community_fetch_announcements'),
  fetchCommunityConfig: command('community_fetch_community_config'),
};
