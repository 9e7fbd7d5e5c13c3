// The folders in which the assistant may look for files.
import { byId, delegateBusyClick, onBusyClick } from '../shared/dom.js';
import { html, render } from '../shared/html.js';

export async function refreshJarvisFolders() {
  const folders = await window.api.jarvis.getFolders();
  render(
    byId('jv-folders'),
    folders.length > 0
      ? folders.map(folderLine)
      : html`<div class="hint">등록된 폴더 없음. "폴더 추가"를 눌러주세요.</div>`,
  );
}

const folderLine = (path) =>
  html`<div class="step-box row"><span class="grow">${path}</span><button class="small danger" data-path="${path}">제거</button></div>`;

onBusyClick('jv-add-folder', () => window.api.jarvis.addFolder().then(refreshJarvisFolders));
delegateBusyClick('jv-folders', '[data-path]', (button) =>
  window.api.jarvis.removeFolder(button.dataset.path).then(refreshJarvisFolders),
);
