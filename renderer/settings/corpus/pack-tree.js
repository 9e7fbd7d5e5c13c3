// Exploring a knowledge pack section by section, and taking single sections into the corpus.
import { announceChange } from '../../shared/changes.js';
import { hide, onClick, show, whileBusy } from '../../shared/dom.js';
import { append, html } from '../../shared/html.js';
import { flattenNode, parseMarkdownTree } from './markdown-tree.js';

export const EXPLORE_CAPTION = '🔍 탐색 (제목 · 내용 보기)';
const IMPORT_CAPTION = ' [+ 코퍼스 등록]';
const DONE_MS = 2000;

export async function togglePackTree(pack, button, box) {
  if (!box.hidden) {
    button.textContent = EXPLORE_CAPTION;
    return hide(box);
  }
  button.textContent = '불러오는 중...';
  try {
    const { content } = await whileBusy(button, () => window.api.knowledgePacks.fetch(pack.id));
    box.replaceChildren();
    renderMarkdownNode(box, parseMarkdownTree(content ?? ''), pack);
    show(box);
    button.textContent = '⬆ 접기';
  } catch {
    button.textContent = '🔍 실패 — 재시도';
  }
}

function renderMarkdownNode(parent, node, pack) {
  const block = node.level === 0 ? parent : addSection(parent, node, pack);
  if (node.content) append(block, html`<pre class="output md-preview">${node.content}</pre>`);
  for (const child of node.children) renderMarkdownNode(block, child, pack);
}

function addSection(parent, node, pack) {
  const { title, level, content, children } = node;
  const sizes = [content && `${content.length}자`, children.length > 0 && `${children.length}개 하위`];
  const block = append(
    parent,
    html`<details class="md-node" style="--depth: ${level - 1}" ${level <= 2 && 'open'}>
      <summary>
        ${children.length > 0 ? '📁' : '📄'} ${title}
        <span class="meta">${sizes.filter(Boolean).join(' · ')}</span>
        <button class="link-btn md-import-btn">${IMPORT_CAPTION}</button>
      </summary>
    </details>`,
  );
  onClick(block.querySelector('.md-import-btn'), (event) => {
    // Or the click would also fold the section.
    event.preventDefault();
    importSectionToCorpus(pack, node, event.currentTarget);
  });
  return block;
}

async function importSectionToCorpus(pack, node, button) {
  const showState = (caption, isBusy) => Object.assign(button, { textContent: caption, disabled: isBusy });
  showState('등록 중...', true);
  try {
    await window.api.corpus.importText({
      label: `📖 ${pack.title} · ${node.title}`,
      title: `${pack.title} — ${node.title}`,
      content: flattenNode(node),
      source: pack.id,
    });
  } catch {
    return showState('실패 — 재시도', false);
  }
  showState('✓ 등록됨', true);
  setTimeout(() => showState(IMPORT_CAPTION, false), DONE_MS);
  await announceChange('knowledge');
}
