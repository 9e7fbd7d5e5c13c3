// The cards of the shared knowledge packs, and their download.
import { announceChange } from '../../shared/changes.js';
import { byId, delegate, delegateBusyClick, onClick } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { append, html } from '../../shared/html.js';
import { latestOnly } from '../../shared/latest.js';
import { onSubTabEnter } from '../../shared/navigation.js';
import { CONFIG } from '../../shared/state.js';
import { setStatus } from '../../shared/status.js';
import { showToast } from '../../shared/toast.js';
import { refreshCorpusUpdateBadge } from '../pack-badge.js';
import { editionOf, loadCatalogue } from './catalogue.js';
import { EXPLORE_CAPTION, togglePackTree } from './pack-tree.js';

const REDRAW_DELAY_MS = 1500;
const FORCE_QUESTION =
  '이미 최신 상태입니다. 강제로 재다운로드하시겠습니까? 공개 지식맵에 중복 키워드가 생길 수 있습니다.';

const showLatestCatalogue = latestOnly(() => loadCatalogue().catch(() => null), showCatalogue);

function refreshKnowledgePacks() {
  byId('kp-list').replaceChildren();
  if (!CONFIG.community.hasBoard) {
    return setStatus(
      'kp-status',
      '지식팩 서비스가 설정되지 않았습니다 — 관리자가 설정 파일의 community.boardApiUrl 에 서비스 주소를 넣으면 목록이 보입니다.',
      'advice',
    );
  }
  setStatus('kp-status', '목록 조회 중...');
  return showLatestCatalogue();
}

function showCatalogue(catalogue) {
  if (!catalogue)
    return setStatus('kp-status', '서버 연결 실패 — 설정에서 boardApiUrl 을 확인하세요.', 'advice');
  if (catalogue.length === 0) return setStatus('kp-status', '등록된 지식팩 없음');

  setStatus('kp-status', `${catalogue.length}개 사용 가능 · 카드를 클릭하면 내부 구조를 펼쳐 볼 수 있습니다`);
  catalogue.forEach(addCard);
}

function addCard(offer) {
  const card = append(byId('kp-list'), cardMarkup(offer));
  delegate(card, 'click', '.kp-explore', (button) =>
    togglePackTree(offer.pack, button, card.querySelector('.kp-tree')),
  );
  delegate(card, 'click', '.kp-download', (button) => {
    if (offer.state !== 'installed' || confirm(FORCE_QUESTION)) doDownload(offer, button);
  });
  delegateBusyClick(card, '.kp-remove', () => removePack(offer.pack.id, offer.pack.title));
}

/** The pack's text, what it added to the map, and its installation, all at once. */
export async function removePack(id, title) {
  if (
    !confirm(`'${title}' 지식팩을 제거합니다. 자료 폴더의 글과 지식맵에 더한 키워드·연결이 모두 지워집니다.`)
  )
    return;
  try {
    const { chunks, nodes, edges } = await window.api.knowledgePacks.remove(id);
    showToast({
      title: '지식팩 제거 완료',
      body: `${title} · ${chunks}개 청크 · 키워드 ${nodes} · 연결 ${edges}`,
    });
  } catch (error) {
    setStatus('kp-status', `제거 실패: ${errorText(error)}`, 'err');
  }
  await Promise.all([announceChange('knowledge'), refreshCorpusUpdateBadge()]);
  if (CONFIG.community.hasBoard) await refreshKnowledgePacks();
}

function cardMarkup({ pack, install, state }) {
  const download =
    state === 'installed'
      ? html`<button disabled>✓ 이미 설치됨 — 재다운로드 불필요</button>
          <button class="small kp-download">↻ 강제 재다운로드</button>`
      : html`<button class="primary kp-download">${downloadCaption(install)}</button>`;
  return html`<div class="step-box stack kp-card">
    <div class="row">
      <strong class="kp-title">${pack.title}</strong>
      <span class="hint">${pack.industryLabel || pack.industry}</span>
      ${Boolean(pack.hasPreBuiltGraph) && html`<span class="pill tone-ok">⚡ 사전 지식맵 포함</span>`}
      ${state === 'outdated' && html`<span class="pill tone-advice">🔄 새 버전 있음</span>`}
      ${state === 'installed' && html`<span class="pill tone-progress">✓ 설치됨</span>`}
    </div>
    <div class="hint">${pack.summary} · ${((Number(pack.size) || 0) / 1024).toFixed(1)} KB</div>
    ${install && installLine(install)}
    <div class="row">
      <button class="kp-explore">${EXPLORE_CAPTION}</button>${download}
      ${install && html`<button class="small danger kp-remove">🗑 지식팩 제거</button>`}
    </div>
    <div class="kp-tree" hidden></div>
  </div>`;
}

function installLine({ chunksAdded, nodesAdded, edgesAdded, installedAt }) {
  const counts = `${chunksAdded ?? 0}청크 · 키워드 ${nodesAdded ?? 0} · 연결 ${edgesAdded ?? 0}`;
  return html`<div class="meta">설치됨: ${counts} (${installedAt?.slice(0, 10)})</div>`;
}

const downloadCaption = (install) => (install ? '🔄 업데이트 다운로드' : '📥 다운로드 · Second Brain 등록');

async function doDownload({ pack, install }, button) {
  const { knowledgePacks } = window.api;
  button.disabled = true;
  button.textContent = '다운로드 중...';
  try {
    const { added } = await knowledgePacks.download(pack.id);
    const graph = pack.hasPreBuiltGraph ? await importGraph(pack, button) : {};
    await knowledgePacks.markInstalled(
      pack.id,
      editionOf(pack),
      graph.nodesAdded ?? 0,
      graph.edgesAdded ?? 0,
      added,
    );
    reportInstall(pack, added, graph, button);
    setTimeout(refreshKnowledgePacks, REDRAW_DELAY_MS);
  } catch (error) {
    button.disabled = false;
    button.textContent = downloadCaption(install);
    setStatus('kp-status', `실패: ${errorText(error)}`, 'err');
  }
  await Promise.all([announceChange('knowledge'), refreshCorpusUpdateBadge()]);
}

/** The pack's text is in the corpus by now and stays useful, so a failure comes back as `{error}`. */
function importGraph(pack, button) {
  button.textContent = '⚡ 사전 지식맵 임포트 중...';
  return window.api.knowledgePacks.importGraph(pack.id).catch((error) => ({ error }));
}

function reportInstall(pack, chunks, graph, button) {
  const suffix = graph.ok ? ` · ⚡ 지식맵 키워드 +${graph.nodesAdded} · 연결 +${graph.edgesAdded}` : '';
  const body = `${pack.title} · ${chunks}개 청크${suffix}`;
  button.textContent = `✓ ${chunks}개 청크${suffix}`;
  if (!graph.error) return showToast({ title: '지식팩 등록 완료', body });
  showToast({
    title: '⚠ 자료는 등록했지만 사전 지식맵을 가져오지 못했습니다',
    body: `${body} — ${errorText(graph.error)}`,
    variant: 'warn',
    ttl: 0,
  });
}

onSubTabEnter('settings', 'corpus', refreshKnowledgePacks);
onClick('kp-refresh', refreshKnowledgePacks);
