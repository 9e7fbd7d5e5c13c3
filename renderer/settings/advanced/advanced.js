// Maintenance: the sample data, the system information and the log folder.
import { announceChange } from '../../shared/changes.js';
import { onBusyClick, setText } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { APP_INFO, CONFIG } from '../../shared/state.js';
import { setStatus } from '../../shared/status.js';

export function showSystemInfo() {
  setText('sys-info', JSON.stringify({ ...APP_INFO, config: CONFIG }, null, 2));
}

async function resetSampleData() {
  if (!confirm('샘플 데이터를 처음 상태로 되돌립니다. 직접 고친 샘플은 내 데이터로 남습니다. 계속할까요?'))
    return;
  let counts;
  try {
    counts = await window.api.seed.reset();
  } catch (error) {
    return setStatus('seed-msg', `샘플 주입 실패: ${errorText(error)}`, 'err');
  }
  const { customers, quotations, items, terms, recodedItems = 0 } = counts;
  const recoded =
    recodedItems > 0 ? ` · 품목 ${recodedItems}개는 같은 코드의 품목이 있어 새 코드를 받았습니다` : '';
  setStatus(
    'seed-msg',
    `✓ ${customers} 고객사, ${quotations} 견적, ${items} 품목, ${terms} 용어 주입됨${recoded}`,
    'ok',
  );
  await announceChange('sampleData');
}

async function removeSampleData() {
  if (!confirm('샘플 데이터만 삭제합니다. 직접 만든 데이터는 유지됩니다. 계속할까요?')) return;
  let counts;
  try {
    counts = await window.api.seed.remove();
  } catch (error) {
    return setStatus('seed-msg', `샘플 삭제 실패: ${errorText(error)}`, 'err');
  }
  const { keptCustomers = 0, keptChanged = 0, ...removed } = counts;
  const total = Object.values(removed)
    .filter(Number.isFinite)
    .reduce((sum, count) => sum + count, 0);
  const kept = [
    keptCustomers > 0 && `샘플 고객사 ${keptCustomers}곳은 직접 만든 견적서가 쓰고 있어 남겨 두었습니다`,
    keptChanged > 0 && `직접 고친 샘플 ${keptChanged}개는 내 데이터로 남겨 두었습니다`,
  ]
    .filter(Boolean)
    .map((note) => ` · ${note}`)
    .join('');
  setStatus('seed-msg', `✓ ${total}개 항목 삭제${kept}`, 'ok');
  await announceChange('sampleData');
}

async function openLogFolder() {
  try {
    await window.api.runtimeLog.openDir();
  } catch {
    alert(`로그 폴더 열기 실패. 경로를 복사하세요:\n${await window.api.runtimeLog.filePath()}`);
  }
}

onBusyClick('btn-seed-reset', resetSampleData);
onBusyClick('btn-seed-remove', removeSampleData);
onBusyClick('btn-open-logs', openLogFolder);
