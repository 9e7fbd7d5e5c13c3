// Installing an update, and the restart after it, which throws away no work of the owner's.
import { flushAutosaves } from '../../quotation/autosave.js';
import { showToast } from '../../shared/toast.js';

/**
 * Installs the update, then restarts once the edits are saved and no work runs (imports, builds, indexing,
 * saves, exports), unless the owner, told what runs, restarts at once or leaves it for the next start.
 * Rejects only when the installation fails.
 */
export async function installAndRestart({ onInstalled } = {}) {
  await window.api.updater.install();
  onInstalled?.();
  await flushAutosaves();
  if (window.api.work.running().length === 0) return window.api.updater.restart();
  await new Promise((resolve) => waitForWork(resolve));
}

function waitForWork(done) {
  const running = () => window.api.work.running().join(', ');
  let isDecided = false;
  const decide = async (restarts) => {
    if (isDecided) return;
    isDecided = true;
    notice.close();
    if (restarts) {
      await flushAutosaves();
      await window.api.updater.restart();
    }
    done();
  };
  const notice = showToast({
    title: '✓ 업데이트를 설치했습니다 · 진행 중인 작업이 끝나면 다시 시작합니다',
    body: `진행 중: ${running()}`,
    ttl: 0,
    actions: [
      {
        label: '지금 다시 시작',
        onClick: () => {
          const names = running();
          if (!names || confirm(`진행 중인 작업이 중단됩니다: ${names}\n지금 다시 시작할까요?`)) decide(true);
        },
      },
      { label: '나중에 (다음 실행 때 적용)', onClick: () => decide(false) },
    ],
  });
  window.api.work.untilIdle().then(() => decide(true));
}
