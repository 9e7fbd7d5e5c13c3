// The shell's updater. The shell holds the offer between `check` and `apply`.
import { call, neverFires } from './call.js';

/** Never rejects: a check that failed answers with `error`, so that it is not taken for "up to date". */
async function check() {
  try {
    const offer = await call('updater:check');
    if (!offer) return { hasUpdate: false };
    const { version, currentVersion, body, date } = offer;
    return { hasUpdate: true, version, currentVersion, body: body ?? '', date: date ?? '' };
  } catch (error) {
    return { hasUpdate: false, error: error.message };
  }
}

async function install() {
  try {
    await call('updater:download_and_install');
  } catch (error) {
    throw new Error(`업데이트 적용 실패: ${error.message}`);
  }
}

/** The new version is in place once installed and runs from the next start, even when this fails. */
const restart = () => call('process:restart').catch(() => {});

export const updater = { check, install, restart, onAvailable: neverFires };
