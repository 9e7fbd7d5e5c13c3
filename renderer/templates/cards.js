// The learned templates, each a card on which it is renamed, annotated, made the default or deleted.
import { all, byId, delegate, delegateBusyClick } from '../shared/dom.js';
import { errorText, today } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { showToast } from '../shared/toast.js';

const NO_TEMPLATES = html`<div class="empty">
  아직 등록된 양식이 없습니다.
  <p class="hint">위 <b>폴더 열기</b> 로 폴더를 연 뒤, 기존 견적서 <code>.xlsx</code> / <code>.docx</code> 를 넣고 <b>🔄 다시 스캔</b> 을 누르면 AI 가 자동 학습합니다.</p>
</div>`;

export function renderCompanyTemplates(templates) {
  render(byId('ct-list'), templates.length > 0 ? templates.map(cardMarkup) : NO_TEMPLATES);
}

// The parser drops the line break that follows <textarea>, which must not be the first of the notes.
function cardMarkup({ id, name, file, bytes, styleGuide, notes, ingestedAt, default: isDefault }) {
  return html`<div class="step-box stack ct-card ${isDefault && 'is-default'}" data-id="${id}">
    <div class="row">
      <span class="pill mono">${id}</span>
      ${isDefault && html`<span class="pill tone-progress">기본 양식</span>`}
      <input class="grow ct-name" value="${name}" title="클릭해서 이름 수정" aria-label="양식 이름" />
      <span class="hint ct-file" title="${file}">
        <span class="ellipsis">📄 ${file}</span> ${bytes > 0 && `· ${(bytes / 1024).toFixed(1)} KB`}
      </span>
    </div>
    <pre class="ct-guide pre-wrap" tabindex="0" aria-label="스타일 가이드">${styleGuide || '(가이드 없음)'}</pre>
    <label>
      추가 메모 (선택) — AI 프롬프트에 함께 주입됩니다
      <textarea rows="2" placeholder="예) 단가 앞에 '₩' 없이 숫자만 표기">\n${notes}</textarea>
    </label>
    <div class="row">
      ${!isDefault && html`<button class="small primary" data-action="setDefault">⭐ 기본으로 설정</button>`}
      <button class="small" data-action="saveNotes">💾 메모 저장</button>
      <button class="small danger" data-action="remove">🗑 삭제</button>
      <span class="meta push">${today(ingestedAt)}</span>
    </div>
  </div>`;
}

const idOf = (control) => control.closest('.ct-card').dataset.id;

/** Draws the answer to a change on one card, without losing notes that are still being written on another. */
function redraw({ templates }) {
  const edited = all('textarea', 'ct-list').filter((notes) => notes.value !== notes.defaultValue);
  const unsaved = new Map(edited.map((notes) => [idOf(notes), notes.value]));
  renderCompanyTemplates(templates);
  for (const notes of all('textarea', 'ct-list')) notes.value = unsaved.get(idOf(notes)) ?? notes.value;
}

// This runs as the user moves on to another control, which a redraw would take away from under them.
async function rename(input) {
  const name = input.value.trim();
  if (!name || name === input.defaultValue) return;
  try {
    await window.api.company.rename(idOf(input), name);
    input.defaultValue = name;
    showToast('이름이 저장되었습니다');
  } catch (error) {
    alert(`이름 변경 실패: ${errorText(error)}`);
  }
  input.value = input.defaultValue;
}

const ACTIONS = {
  async setDefault(id) {
    redraw(await window.api.company.setDefault(id));
    showToast({ title: '기본 양식 변경', body: `${id} 이(가) 이제 기본 양식입니다.` });
  },
  async saveNotes(id, card) {
    redraw(await window.api.company.updateNotes(id, card.querySelector('textarea').value));
    showToast('메모가 저장되었습니다');
  },
  async remove(id) {
    if (!confirm(`${id} 양식과 파일을 삭제합니다. 계속할까요?`)) return;
    redraw(await window.api.company.remove(id));
    showToast({ title: '삭제 완료' });
  },
};

delegate('ct-list', 'change', '.ct-name', rename);
delegateBusyClick('ct-list', '[data-action]', (button) =>
  ACTIONS[button.dataset.action](idOf(button), button.closest('.ct-card')).catch((error) =>
    alert(`실패: ${errorText(error)}`),
  ),
);
