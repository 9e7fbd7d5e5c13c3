// The screen "양식": the folder of the company's past quotations, from which the AI learns their style.
import { byId, onBusyClick, setText } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { onScreenEnter } from '../shared/navigation.js';
import { showToast } from '../shared/toast.js';
import { renderCompanyTemplates } from './cards.js';
import { bindScanButton } from './scan.js';

const ROOT_QUESTION = [
  '양식 파일을 보관할 폴더 전체 경로를 입력하세요.',
  '(예: /home/사용자/문서/회사양식/견적서)',
  '',
  '비워 두고 확인을 누르면 기본 폴더로 되돌립니다.',
].join('\n');
const RESET_QUESTION =
  '기본 폴더 (앱 데이터 폴더) 로 되돌립니다. 기존 파일은 원래 폴더에 그대로 남아 있습니다. 계속할까요?';

let shownRoot = '';

async function initCompanyTemplate() {
  try {
    showFolder(await window.api.company.list());
  } catch (error) {
    render(
      byId('ct-list'),
      html`<div class="notice tone-err">목록을 불러오지 못했습니다: ${errorText(error)}</div>`,
    );
  }
}

function showFolder({ root, isCustomRoot, templates }) {
  shownRoot = root;
  setText('ct-root', root || '(경로 없음)');
  setText('ct-root-mode', isCustomRoot ? '사용자 지정' : '기본 폴더');
  renderCompanyTemplates(templates);
}

async function changeRoot() {
  const path = prompt(ROOT_QUESTION, shownRoot)?.trim();
  if (path === undefined) return;
  try {
    showFolder(await (path ? window.api.company.setRoot(path) : window.api.company.resetRoot()));
    showToast({ title: '폴더 변경됨', body: shownRoot });
  } catch (error) {
    alert(`폴더 변경 실패: ${errorText(error)}`);
  }
}

async function resetRoot() {
  if (!confirm(RESET_QUESTION)) return;
  try {
    showFolder(await window.api.company.resetRoot());
  } catch (error) {
    alert(`되돌리기 실패: ${errorText(error)}`);
  }
}

onScreenEnter('company-template', initCompanyTemplate);
onBusyClick('ct-open', () => window.api.company.openRoot().catch((error) => alert(errorText(error))));
onBusyClick('ct-change-root', changeRoot);
onBusyClick('ct-reset-root', resetRoot);
bindScanButton({ reload: initCompanyTemplate });
