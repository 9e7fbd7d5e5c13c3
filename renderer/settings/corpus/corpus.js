// The sub-tab of the document folders that the AI draft consults.
import { announceChange, onChange } from '../../shared/changes.js';
import { byId, delegateBusyClick, onBusyClick, setText } from '../../shared/dom.js';
import { errorText, isolated, today } from '../../shared/format.js';
import { html, render } from '../../shared/html.js';
import { onSubTabEnter } from '../../shared/navigation.js';
import { clearStatus, setStatus } from '../../shared/status.js';
import { removePack } from './packs.js';
import './search.js';

const SIZE_UNITS = ['B', 'KB', 'MB', 'GB', 'TB'];

function fmtBytes(bytes) {
  if (!bytes) return '0 B';
  let value = bytes;
  let unit = 0;
  for (; value >= 1024 && unit < SIZE_UNITS.length - 1; unit++) value /= 1024;
  return `${value.toFixed(value >= 10 ? 0 : 1)} ${SIZE_UNITS[unit]}`;
}

async function refreshCorpus() {
  const [folders, stats] = await Promise.all([window.api.corpus.listFolders(), window.api.corpus.stats()]);
  const chunks = Object.values(stats.byKind).reduce((sum, count) => sum + count, 0);
  setText('cp-folders', stats.folders);
  setText('cp-files', stats.files);
  setText('cp-size', fmtBytes(stats.totalBytes));
  setText('cp-text', chunks);
  render(
    byId('cp-folder-list'),
    folders.length > 0 ? folders.map(folderLine) : html`<div class="hint">아직 연결된 폴더가 없습니다.</div>`,
  );
}

const PACK_ORIGIN = 'shared-pack:';

/** A pack's text is removed with all else that the pack brought. */
function folderLine({ path, addedAt, origin }) {
  const packId = origin?.startsWith(PACK_ORIGIN) ? origin.slice(PACK_ORIGIN.length) : null;
  return html`<div class="step-box row">
    <span class="grow">${path}</span>
    <span class="meta">${today(addedAt)}</span>
    ${
      packId === null
        ? html`<button class="small danger" data-path="${path}">제거</button>`
        : html`<button class="small danger" data-pack="${packId}" data-title="${path}">지식팩 제거</button>`
    }
  </div>`;
}

async function connectFolder() {
  setStatus('cp-progress', '폴더 선택 중...', 'progress');
  let indexed;
  try {
    indexed = await window.api.corpus.pickAndIndex();
  } catch (error) {
    return setStatus('cp-progress', `실패: ${errorText(error)}`, 'err');
  }
  if (!indexed) return clearStatus('cp-progress');
  setStatus('cp-progress', indexedText(indexed), indexed.refused?.length ? 'advice' : 'ok');
  await announceChange('knowledge');
}

/** What was added, and each file that was not with its reason. */
function indexedText({ files, refused = [] }) {
  const done = `✓ ${files}개 파일 인덱싱 완료`;
  if (refused.length === 0) return done;
  const named = refused.map(({ file, reason }) => `${isolated(file.split('/').pop())} (${reason})`);
  return `${done} · 제외 ${refused.length}개: ${named.join(', ')}`;
}

async function clearCorpus() {
  if (!confirm('연결된 모든 폴더와 인덱스를 지웁니다. 계속할까요?')) return;
  await window.api.corpus.clear();
  clearStatus('cp-progress');
  await announceChange('knowledge');
}

onSubTabEnter('settings', 'corpus', refreshCorpus);
onChange('knowledge', refreshCorpus);
onBusyClick('cp-add', connectFolder);
onBusyClick('cp-clear', clearCorpus);
delegateBusyClick('cp-folder-list', '[data-pack]', (button) =>
  removePack(button.dataset.pack, button.dataset.title),
);
delegateBusyClick('cp-folder-list', '[data-path]', async (button) => {
  await window.api.corpus.removeFolder(button.dataset.path);
  await announceChange('knowledge');
});
