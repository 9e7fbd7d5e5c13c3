// The work hub: the backend turns an instruction into a plan, and this screen shows it and follows it.
import { refreshGraphOverview } from '../graph/graph.js';
import { bindCopyButton } from '../shared/clipboard.js';
import { all, byId, onClick, onEnterKey, setText, show, whileBusy } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { navButton, onScreenEnter, switchTab } from '../shared/navigation.js';
import { APP_INFO } from '../shared/state.js';
import { setStatus } from '../shared/status.js';
import { showToast } from '../shared/toast.js';

const AGENTS = ['codex', 'claude'];

const showResult = (text) => setText('mcp-result', text);

export function initDevOnlyFeatures() {
  if (APP_INFO.isDev) show(navButton('mcp'));
}

async function refreshMcpStatus() {
  try {
    const { connectors } = await window.api.mcp.status();
    for (const agent of AGENTS)
      renderMcpConnector(
        agent,
        connectors.find(({ id }) => id === agent),
      );
  } catch (error) {
    showResult(`연결 상태 확인 실패: ${errorText(error)}`);
  }
}

function renderMcpConnector(agent, connector) {
  const { installed, version, via, error } = connector?.status ?? {};
  setStatus(`mcp-${agent}-state`, installed ? '연결 가능' : '미설치', installed ? 'ok' : 'err');
  setText(
    `mcp-${agent}-detail`,
    installed ? `${version ?? ''} · ${via || agent}` : error || 'CLI 를 찾지 못했습니다.',
  );
}

async function runMcpInstruction() {
  const userText = byId('mcp-input').value.trim();
  if (!userText) return showResult('작업 지시를 입력하세요.');
  showResult('작업 지휘 실행 중...');
  try {
    const result = await window.api.mcp.run({
      userText,
      preferredAgent: byId('mcp-agent').value || 'auto',
      expandGraph: byId('mcp-expand-graph').checked,
      adjustOutputs: byId('mcp-adjust-outputs').checked,
    });
    showResult(formatMcpResult(result));
    await applyMcpUiActions(result.uiActions);
    showToast({
      title: 'MCP 작업 지휘 완료',
      body: `${result.agent} 경로로 실행 계획을 반영했습니다.`,
      ttl: 5000,
    });
  } catch (error) {
    showResult(`실행 실패: ${errorText(error)}`);
  }
}

function formatMcpResult({ agent, instruction, graphUpdate, uiActions, outputActions, nextSteps }) {
  const block = (title, lines) => (lines.length > 0 ? ['', title, ...lines.map((line) => `- ${line}`)] : []);
  const { ok, nodesTouched = 0, edgesAdded = 0 } = graphUpdate;
  return [
    `에이전트: ${agent || '-'}`,
    `지시: ${instruction ?? ''}`,
    ...(ok ? [`지식맵: 노드 ${nodesTouched}개 확인, 연결 ${edgesAdded}개 추가`] : []),
    ...block(
      '[화면 액션]',
      uiActions.map(({ type, tab }) => (tab ? `${type} → ${tab}` : type)),
    ),
    ...block(
      '[산출물 조정]',
      outputActions.map(({ label, intent }) => `${label}: ${intent}`),
    ),
    ...block('[다음 단계]', nextSteps),
  ].join('\n');
}

async function applyMcpUiActions(actions) {
  for (const { type, tab } of actions) {
    if (type === 'switchTab' && navButton(tab)) {
      show(navButton(tab));
      switchTab(tab);
    } else if (type === 'refreshGraph') {
      await refreshGraphOverview().catch((error) => console.warn('[mcp] graph refresh failed:', error));
    }
  }
}

onScreenEnter('mcp', refreshMcpStatus);
onClick('mcp-refresh', () => whileBusy('mcp-refresh', refreshMcpStatus));
onClick('mcp-run', () => whileBusy('mcp-run', runMcpInstruction));
onEnterKey('mcp-input', (event) => {
  if (!event.ctrlKey && !event.metaKey) return;
  event.preventDefault();
  byId('mcp-run').click();
});
for (const button of all('.mcp-copy-btn', 'mcp-guide')) {
  bindCopyButton(button, () => byId(button.dataset.target).textContent.trim(), {
    doneCaption: '✓ 복사됨',
    doneMs: 1500,
    onRefused: (text) => alert(`복사 실패 — 직접 선택하여 복사하세요:\n\n${text}`),
  });
}
