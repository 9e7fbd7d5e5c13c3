// One of the profile's images (a `.cp-slot` with its profile key): choosing, showing and removing it.
import { on, onBusyClick } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { _cpImageToDataUrl } from './image-data.js';

/** How the backend says that an image can never be stored. */
const TOO_LARGE = '이미지가 너무 큽니다';

/** Every change is saved at once, and kept in `profile` for the save button. */
export function _cpBindImageUpload(slot, profile) {
  on(slot.querySelector('input'), 'change', async ({ target }) => {
    const [file] = target.files;
    if (file) await upload(slot, profile, file);
    // Otherwise choosing the same file again would be no change.
    target.value = '';
  });
  onBusyClick(slot.querySelector('button'), () => remove(slot, profile));
}

/** Shows a data URL, or nothing for any other value. */
export function showPreview(slot, dataUrl, onError = null) {
  const image = slot.querySelector('img');
  URL.revokeObjectURL(image.src);
  image.onerror = onError;
  if (String(dataUrl).startsWith('data:')) image.src = _dataUrlToBlobUrl(dataUrl);
  else image.removeAttribute('src');
}

/** Puts an image into the page's copy and the preview. Returns the function that takes this back. */
function hold(slot, profile, dataUrl, onError) {
  const previous = profile[slot.dataset.key];
  profile[slot.dataset.key] = dataUrl;
  showPreview(slot, dataUrl, onError);
  return () => hold(slot, profile, previous);
}

/** What the owner calls the image: the slot's label, without its note in parentheses. */
const slotName = (slot) =>
  slot
    .querySelector('label')
    .textContent.replace(/\s*\(.*\)\s*$/, '')
    .trim();

async function upload(slot, profile, file) {
  const { key } = slot.dataset;
  const extension = file.name.split('.').at(-1).toLowerCase();
  let dataUrl;
  try {
    dataUrl = await _cpImageToDataUrl(file);
  } catch (error) {
    const facts = `${file.name} · ${extension} · ${(file.size / 1024).toFixed(1)}KB`;
    return showErrorToast('이미지 처리 실패', `${errorText(error)} (파일: ${facts})`, 10_000);
  }

  const kb = (dataUrl.length / 1024).toFixed(0);
  const takeBack = hold(slot, profile, dataUrl, () => {
    const reason = `WebView 가 이미지 렌더링 못 함 (${kb}KB · ${extension}). 콘솔 로그 확인.`;
    console.warn(`[company-profile] ${key} 미리보기 실패:`, dataUrl.slice(0, 64));
    showErrorToast('⚠ 미리보기 표시 안 됨', reason, 9000);
  });
  try {
    await window.api.companyProfile.set({ [key]: dataUrl });
    const body = `${slotName(slot)} (${kb} KB · ${extension}) — PDF 에 자동 반영`;
    showToast({ title: '✓ 이미지 등록·저장됨', body, ttl: 3000 });
  } catch (error) {
    // Left in the page's copy, an oversized image would make every later save of the texts fail too.
    const isTooLarge = errorText(error).includes(TOO_LARGE);
    if (isTooLarge) takeBack();
    const advice = isTooLarge ? '' : ' "저장" 버튼을 눌러 다시 시도하세요.';
    showErrorToast('⚠ 디스크 저장 실패', `${slotName(slot)}: ${errorText(error)}.${advice}`, 8000);
  }
}

async function remove(slot, profile) {
  const takeBack = hold(slot, profile, '');
  try {
    await window.api.companyProfile.set({ [slot.dataset.key]: '' });
  } catch (error) {
    takeBack();
    showErrorToast('이미지 제거 실패', error);
  }
}

function _dataUrlToBlobUrl(dataUrl) {
  try {
    const [head, base64] = dataUrl.split(',');
    const type = /^data:([^;]+);/.exec(head)?.[1] ?? 'application/octet-stream';
    const bytes = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
    return URL.createObjectURL(new Blob([bytes], { type }));
  } catch {
    return dataUrl;
  }
}
