// The manual update check, and the top bar's box in which it offers what it found.
import { onClick, setText, show, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { installAndRestart } from '../settings/update/restart.js';
import { showErrorToast, showToast } from '../shared/toast.js';

async function checkForUpdate() {
  const { hasUpdate, version, error } = await window.api.updater.check();
  if (error) return showErrorToast('업데이트 확인 실패', error);
  if (!hasUpdate) return showToast('최신 버전입니다.');
  setText('update-ver', `→ ${version}`);
  show('update-box');
}

const applyUpdate = () => installAndRestart().catch((error) => alert(errorText(error)));

onClick('btn-check-update', () => whileBusy('btn-check-update', checkForUpdate));
onClick('btn-apply-update', () => whileBusy('btn-apply-update', applyUpdate, '업데이트 중...'));
