// The dialog in which a new post is written.
import { byId, onClick, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { closeModal, openModal } from '../shared/modal.js';
import { switchSubTab } from '../shared/navigation.js';
import { showToast } from '../shared/toast.js';
import { closeBoardPost } from './post.js';
import { loadBoardPosts } from './posts.js';

const DIALOG = 'cm-compose-modal';

const [category, title, body] = ['cat', 'title', 'body'].map((field) => byId(`cm-compose-${field}`));

function startPost() {
  switchSubTab('community', 'board');
  category.value = 'general';
  title.value = body.value = '';
  openModal(DIALOG);
  title.focus();
}

async function sendPost() {
  const texts = [title, body].map((field) => field.value.trim());
  if (!texts.every(Boolean)) return alert('제목과 내용을 입력해 주세요.');
  try {
    await window.api.communityBoard.createPost(...texts, category.value);
  } catch (error) {
    return alert(`등록 실패: ${errorText(error)}`);
  }
  closeModal(DIALOG);
  showToast('✓ 글이 등록되었습니다');
  closeBoardPost();
  await loadBoardPosts({ reset: true });
}

onClick('cm-new-post', startPost);
for (const button of ['cm-compose-cancel', 'cm-compose-cancel-btn'])
  onClick(button, () => closeModal(DIALOG));
onClick('cm-compose-send', () => whileBusy('cm-compose-send', sendPost));
