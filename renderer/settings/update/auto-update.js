// Looks for a new version in the background and offers each one once.
import { errorText } from '../../shared/format.js';
import { MAKER_DOWNLOAD_URL } from '../../shared/links.js';
import { showToast } from '../../shared/toast.js';
import { installAndRestart } from './restart.js';

const FIRST_CHECK_MS = 5000;
const CHECK_INTERVAL_MS = 60 * 60 * 1000;

let announcedVersion = null;
let isInstalling = false;

export function initAutoUpdater() {
  setTimeout(checkForUpdate, FIRST_CHECK_MS);
  setInterval(checkForUpdate, CHECK_INTERVAL_MS);
}

async function checkForUpdate() {
  const { hasUpdate, version, currentVersion, error } = await window.api.updater.check();
  if (error) console.warn('[updater] check failed:', error);
  if (!hasUpdate || version === announcedVersion) return;

  announcedVersion = version;
  const notice = showToast({
    title: `🚀 새 버전 ${version} 사용 가능`,
    body: `현재 ${currentVersion ?? ''} → ${version}. 새 기능과 보안 업데이트가 포함되어 있습니다.`,
    ttl: 0,
    actions: [
      { label: '지금 업데이트', onClick: installUpdate },
      { label: '나중에', onClick: () => notice.close() },
    ],
  });
}

async function installUpdate() {
  if (
    isInstalling ||
    !confirm('새 버전을 다운로드해서 설치합니다.\n진행 중인 작업이 끝나면 앱이 다시 시작됩니다. 계속할까요?')
  )
    return;
  isInstalling = true;
  const progress = showToast({
    title: '⏳ 업데이트 중...',
    body: '다운로드·설치 진행. 진행 중인 작업이 끝나면 다시 시작합니다.',
    ttl: 0,
  });
  try {
    await installAndRestart({ onInstalled: () => progress.close() });
  } catch (error) {
    progress.close();
    alert(`업데이트 실패: ${errorText(error)}\n\n수동 다운로드: ${MAKER_DOWNLOAD_URL}`);
  } finally {
    isInstalling = false;
  }
}
