// The community screen: the maker's board, ways to reach the developer, and frequent questions.
import { byId, setVisible } from '../shared/dom.js';
import { onScreenEnter } from '../shared/navigation.js';
import { CONFIG } from '../shared/state.js';
import './compose.js';
import { renderCommunitySidebarBlock } from './contact.js';
import { closeBoardPost } from './post.js';
import { loadBoardPosts } from './posts.js';
import { CM_STATE } from './state.js';

function renderCommunityTab() {
  renderCommunitySidebarBlock();
  CM_STATE.hasBoard = Boolean(CONFIG.community.hasBoard);
  byId('cm-new-post').disabled = !CM_STATE.hasBoard;
  showMockBanner(!CM_STATE.hasBoard);
  closeBoardPost();
  return loadBoardPosts({ reset: true });
}

const showMockBanner = (isShown) => setVisible('cm-mock-banner', isShown);

onScreenEnter('community', renderCommunityTab);
