// Building the graph from the chosen sources, and emptying it.
import { clamp } from '../maps/layout.js';
import { byId, onBusyClick, onClick, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { setStatus } from '../shared/status.js';
import { buildReport } from './build-report.js';
import { refreshGraphOverview } from './overview.js';
import { currentScope } from './scope.js';
import { hasListedSources, selectedSources } from './sources.js';

const LIMIT = { usual: 30, min: 5, max: 500 };

function chosenOptions() {
  return {
    limit: clamp(Math.trunc(Number(byId('gr-limit').value) || LIMIT.usual), LIMIT.min, LIMIT.max),
    deep: byId('gr-deep').checked,
    forceRebuild: byId('gr-force').checked,
    folderPaths: selectedSources(),
    scope: currentScope(),
  };
}

async function build(options) {
  const sources = options.folderPaths.length || '전체';
  setStatus('gr-status', `소스 ${sources}개 · 청크 최대 ${options.limit}개 검토...`, 'progress');
  try {
    const result = await window.api.graph.build(options);
    setStatus('gr-status', buildReport(result), result.errors > 0 ? 'advice' : 'ok');
  } catch (error) {
    const text = errorText(error);
    const advice = text.includes('인증') ? '\n💡 ⚙ 설정 탭에서 API 키를 연결하고 다시 시도하세요.' : '';
    return setStatus('gr-status', `실패: ${text}${advice}`, 'err');
  }
  await refreshGraphOverview();
}

onClick('gr-build', () => {
  const options = chosenOptions();
  if (hasListedSources() && options.folderPaths.length === 0) {
    return setStatus('gr-status', '⚠ 소스를 최소 한 개 선택하세요.', 'advice');
  }
  whileBusy('gr-build', () => build(options), '⏳ AI 추출 중... (최대 수 분)');
});

onBusyClick('gr-clear', async () => {
  if (!confirm('지식맵의 모든 키워드와 연결를 삭제합니다. 코퍼스(자료 폴더) 는 유지됩니다. 계속?')) return;
  await window.api.graph.clear();
  await refreshGraphOverview();
});
