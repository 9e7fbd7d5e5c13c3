// A table of master data whose rows are edited in place, and the form above it that adds one record.
import {
  all,
  byId,
  delegate,
  delegateBusyClick,
  isEnterKey,
  isEscapeKey,
  onBusyClick,
  onEnterPress,
} from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { errorText } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { latestOnly } from '../shared/latest.js';
import { loadErrorRow } from '../shared/load-error.js';
import { showErrorToast } from '../shared/toast.js';

/** The last cell of a row. */
export const rowButtons = (editing) =>
  editing
    ? html`<td class="col-buttons"><button class="small primary" data-action="save">저장</button><button class="small" data-action="cancel">취소</button></td>`
    : html`<td class="col-buttons"><button class="small" data-action="edit">수정</button><button class="small danger" data-action="remove">삭제</button></td>`;

/**
 * Binds the table and returns the function that reloads it. The form and a row in edit mode give their
 * controls the same `name`s.
 *
 *   area                             the part of `window.api` with `list`, `save` and `remove`
 *   body, form                       element ids
 *   renderRow(row, record, editing)  draws the cells
 *   fieldsOf(texts, root)            the record's fields from the trimmed texts by name, at once or promised;
 *                                    null when incomplete. It may mark a control of `root` invalid
 *   identityOf(record)               what an edit sends besides those fields
 *   nameOf(record), incomplete       for the question before deleting, and the alert for an incomplete edit
 */
export function bindRecordTable({ area, body, form, renderRow, fieldsOf, identityOf, nameOf, incomplete }) {
  const recordOf = new WeakMap();

  const refresh = latestOnly(
    () => window.api[area].list().catch((error) => ({ error })),
    (records) => {
      if (records.error) {
        const columns = byId(body).closest('table').tHead.rows[0].cells.length;
        return render(byId(body), loadErrorRow(records.error, columns));
      }
      render(
        byId(body),
        records.map(({ id }) => html`<tr data-id="${id}"></tr>`),
      );
      all('tr', body).forEach((row, index) => {
        recordOf.set(row, records[index]);
        renderRow(row, records[index], false);
      });
    },
  );

  function redraw(row, record, editing) {
    renderRow(row, record, editing);
    row.querySelector('input, button').focus();
  }

  async function save(row, record) {
    const fields = await fieldsOf(textsIn(row), row);
    if (!reportValidity(row)) return;
    if (!fields) return alert(incomplete);
    try {
      await window.api[area].save({ ...identityOf(record), ...fields });
    } catch (error) {
      return alert(`수정 실패: ${errorText(error)}`);
    }
    await refresh();
    // The row is drawn anew; the keyboard goes on to the next one, as after Enter in a sheet.
    const saved = all('tr', body).find((each) => each.dataset.id === record.id);
    refocus((saved?.nextElementSibling ?? saved)?.querySelector('button'));
  }

  async function remove(row, record) {
    if (!confirm(`"${nameOf(record) ?? ''}" 을(를) 삭제할까요?`)) return;
    try {
      await window.api[area].remove(record.id);
    } catch (error) {
      return showErrorToast('삭제 실패', error);
    }
    await refresh();
  }

  async function add() {
    const fields = await fieldsOf(textsIn(form), byId(form));
    if (!fields || !reportValidity(form)) return;
    try {
      await window.api[area].save(fields);
    } catch (error) {
      return showErrorToast('추가 실패', error);
    }
    for (const input of all('input', form)) input.value = '';
    for (const select of all('select', form)) select.selectedIndex = 0;
    // Ready for the next one.
    all('input', form)[0]?.focus();
    await refresh();
  }

  const actions = {
    edit: (row, record) => redraw(row, record, true),
    cancel: (row, record) => redraw(row, record, false),
    save,
    remove,
  };
  delegateBusyClick(body, '[data-action]', (button) => {
    const row = button.closest('tr');
    return actions[button.dataset.action](row, recordOf.get(row), button);
  });
  // In a row being edited Escape cancels and Enter in a field saves: each presses its button, whose guard a
  // held key meets as a second click does.
  delegate(body, 'keydown', 'tr', (row, event) => {
    const isEditing = row.querySelector('[data-action="cancel"]');
    const action = isEscapeKey(event)
      ? 'cancel'
      : isEnterKey(event) && event.target.matches('input') && 'save';
    if (!action || !isEditing) return;
    event.preventDefault();
    row.querySelector(`[data-action="${action}"]`).click();
  });
  const addButton = byId(form).querySelector('button');
  onBusyClick(addButton, add);
  for (const input of all('input', form)) onEnterPress(input, addButton);
  return refresh;
}

const textsIn = (root) =>
  Object.fromEntries(all('[name]', root).map(({ name, value }) => [name, value.trim()]));

// A field that holds what cannot be stored says so, rather than store something else.
const reportValidity = (root) => all('input', root).every((input) => input.reportValidity());
