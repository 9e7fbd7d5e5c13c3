// The editable table of lines, in a draft and in a stored quotation alike. An edit changes single cells and
// never draws an input again, so the focus and a Hangul syllable under composition stay where they are.
import { all, delegate, isEnterKey, isEscapeKey } from '../shared/dom.js';
import { markFigure, readTypedFigure, reportProblem, whileReading } from '../shared/figures.js';
import { fmt } from '../shared/format.js';
import { html, options, render, update } from '../shared/html.js';
import { autoFillFromCatalog, lineFigureProblem, priceText, profitText, unitCost } from '../shared/utils.js';
import { catalog, refreshCatalog } from './catalog.js';
import {
  COST_CATEGORIES,
  FIGURE_FIELDS,
  isObject,
  listOf,
  printedAmount,
  setLineField,
  setLineFigure,
  untypedFields,
  updateAmount,
} from './lines.js';
import { closeSuggestions, offerNames, SUGGESTIONS_ID, takeSuggestionKey } from './suggestions.js';

/** The columns that the comparison of versions has too. */
export const lineHeadings = () => html`
  <th class="col-no">No</th>
  <th class="col-name">항목</th>
  <th class="col-spec">규격</th>
  <th class="col-qty num">수량</th>
  <th class="col-unit">단위</th>
  <th class="col-price num">단가</th>
  <th class="col-price num internal">원가</th>
  <th class="col-category internal">분류</th>
  <th class="col-amount num">합계</th>`;

/** What each table on a screen shows: its lines and its screen's editor. */
const shownTables = new WeakMap();

/**
 * Draws `items` into `host` and edits them in place. `editor` says what differs between the screens:
 * - `nameTitle`, `removeCaption`, `removeTitle`: texts;
 * - `marksOf(line)`, optional: markup under the name;
 * - `shownCost(line)`, optional: the cost behind the profit text until a price is edited;
 * - `fillsOnBlur`: whether leaving an unchanged name runs the catalog autofill too;
 * - `onEdit()`, `onRemove(index)` and, optional, `onAutoFill(line)`.
 */
export function renderLineTable(host, items, editor) {
  const lines = listOf(items);
  host.classList.add('line-table-host');
  const markup = html`<table class="editable line-table">
    <thead><tr>${lineHeadings()}<th class="col-note">비고</th><th class="col-remove"><span class="visually-hidden">삭제</span></th></tr></thead>
    <tbody>${lines.map((line, index) => isObject(line) && itemRow(line, index, editor))}</tbody>
  </table>`;
  // Each drawing of a draft or a stored version updates the fields that the table already has.
  const shown = host.firstElementChild;
  const table = shown && shownTables.has(shown) ? shown : listenTo(host, markup);
  if (table === shown) update(host, markup);
  shownTables.set(table, { lines, editor });
  // A drawing puts every field back to what its line holds, unmarked.
  for (const control of all('[name]', table)) {
    editStarts.delete(control);
    doubtful.delete(control);
  }

  refreshCatalog().then(() => {
    const now = shownTables.get(table);
    for (const row of all('tbody tr', table)) showMarks(row, now.lines[row.dataset.index], now.editor);
  });
}

/** Draws a new table into `host` and lets it answer its controls, each with the line of its row. */
function listenTo(host, markup) {
  render(host, markup);
  const table = host.firstElementChild;
  const listen = (type, selector, handler) =>
    delegate(table, type, selector, (control, event) => {
      const row = control.closest('tr');
      const { lines, editor } = shownTables.get(table);
      handler({ row, line: lines[row.dataset.index], editor }, control, event);
    });
  listen('focusin', '[name]', ({ line }, control) => beginEdit(line, control));
  listen('focusout', '.money', ({ line }, control) => {
    // A text still being read, or one that did not read, stays as typed: the field says what is wrong with it.
    if (!readTexts.has(control) && !doubtful.has(control)) control.value = moneyText(line[control.name]);
  });
  // What a key does to one field, and to that field alone: an open list of names takes it first.
  listen('keydown', '[name]', ({ row, line, editor }, control, event) => {
    if (takeSuggestionKey(control, event)) return event.preventDefault();
    if (control.name === 'name' && event.key === 'ArrowDown' && !event.altKey) {
      event.preventDefault();
      return suggestNames(row, line, control, editor, true);
    }
    if (isEscapeKey(event) && cancelEdit(row, line, control, editor)) event.preventDefault();
    if (isEnterKey(event) && isFigure(control)) commitFigure(row, line, control, editor);
  });
  // A figure is read once it is typed, not at every key: "1,5" on its way to "1,500" is no figure.
  listen(
    'input',
    '[name]',
    ({ row, line, editor }, control) => isFigure(control) || editField(row, line, control, editor),
  );
  listen(
    'change',
    '[name]',
    ({ row, line, editor }, control) => isFigure(control) && commitFigure(row, line, control, editor),
  );
  listen('input', '[name="name"]', ({ row, line, editor }, control) =>
    suggestNames(row, line, control, editor),
  );
  listen('focusout', '[name="name"]', closeSuggestions);
  listen('change', '[name="name"]', ({ row, line, editor }) => autoFill(row, line, editor));
  listen(
    'focusout',
    '[name="name"]',
    ({ row, line, editor }) => editor.fillsOnBlur && autoFill(row, line, editor),
  );
  listen('click', '.line-remove', ({ row, editor }) => editor.onRemove(Number(row.dataset.index)));
  return table;
}

/** Puts the cursor into the name of the last line, as wanted after adding one. */
export const focusLastLine = (host) => all('[name="name"]', host).at(-1)?.focus();

function itemRow(line, index, editor) {
  const input = (field, label, extra, value = line[field]) =>
    html`<input name="${field}" value="${value}" aria-label="${index + 1}번 ${label}" ${extra} />`;
  // A quantity may be typed as "열" or "１０", which a number input takes for no number.
  const quantity = (field, label, value) => input(field, label, html`inputmode="decimal" class="num"`, value);
  // A number input cannot show digit grouping, so money is text that shows the plain number while edited.
  const money = (field, label, title, placeholder = '') =>
    input(
      field,
      label,
      html`inputmode="decimal" class="num money" title="${title}" placeholder="${placeholder}"`,
      moneyText(line[field]),
    );

  return html`<tr data-index="${index}">
    <td class="col-no">${index + 1}</td>
    <td>
      ${input(
        'name',
        '항목',
        html`role="combobox" aria-autocomplete="list" aria-controls="${SUGGESTIONS_ID}" aria-expanded="false"
          autocomplete="off" title="${editor.nameTitle}"`,
      )}
      <div class="line-marks">${editor.marksOf?.(line)}</div>
    </td>
    <td>${input('spec', '규격')}</td>
    <td>${quantity('qty', '수량', line.qty ?? 1)}</td>
    <td>${input('unit', '단위', '', line.unit ?? '건')}</td>
    <td>${money('unitPrice', '단가', '고객 공급가 (마진 포함). PDF 에 표시됨')}</td>
    <td class="internal">${costInput(line, money)}</td>
    <td class="internal">
      <select name="costCategory" title="회계 카테고리" aria-label="${index + 1}번 분류">
        ${options([...COST_CATEGORIES], line.costCategory)}
      </select>
    </td>
    <td class="num">
      <div class="line-amount">${amountText(line)}</div>
      <div class="line-profit">${profitText(line.unitPrice, editor.shownCost?.(line) ?? unitCost(line))}</div>
    </td>
    <td>${input('note', '비고')}</td>
    <td><button class="icon-btn line-remove" title="${editor.removeTitle}">${editor.removeCaption}</button></td>
  </tr>`;
}

/** A labour line costed by hours and rate shows what they come to for each unit, as the summary counts it. */
function costInput(line, money) {
  const byHours = line.costPrice == null ? unitCost(line) : null;
  if (byHours == null) return money('costPrice', '원가', '내부 원가. PDF 에 표시되지 않음');
  const title = `내부 원가. ${fmt(line.workHours)}시간 × 시간당 원가 ${fmt(line.hourlyRate)}원. PDF 에 표시되지 않음`;
  return money('costPrice', '원가', title, fmt(byHours));
}

function amountText(line) {
  const amount = printedAmount(line);
  return amount === null ? '—' : fmt(amount);
}

// A price shows every decimal that is stored, as the documents print it.
const moneyText = (value) => (Number.isFinite(value) ? priceText(value) : (value ?? ''));

/** What an edit of one control starts from, for Escape to go back to. */
const editStarts = new WeakMap();

function beginEdit(line, control) {
  if (control.matches('.money') && !doubtful.has(control)) showPlainNumber(control, line[control.name]);
  const doubt = doubtful.has(control) ? control.validationMessage : '';
  editStarts.set(control, { line: { ...line }, text: control.value, doubt });
}

/**
 * Taking out the grouping moves every position in the text, so the caret would land anywhere; the whole
 * number is selected instead, ready to be typed over, as Tab selects any other field.
 */
function showPlainNumber(control, value) {
  control.value = value ?? '';
  control.select();
}

/** Puts the line back as it was when the control took the focus; false when there was nothing to undo. */
function cancelEdit(row, line, control, editor) {
  const start = editStarts.get(control);
  if (!start || control.value === start.text) return false;
  for (const key of Object.keys(line)) if (!(key in start.line)) delete line[key];
  Object.assign(line, start.line);
  control.value = start.text;
  if (isFigure(control)) {
    readTexts.delete(control);
    markDoubt(control, start.doubt);
    showFigureProblem(row, line, control);
  }
  showAmount(row, line);
  showProfit(row, line);
  editor.onEdit();
  return true;
}

function editField(row, line, control, editor) {
  const { name, value } = control;
  setLineField(line, name, value);
  showFigureProblem(row, line, control);
  showAmount(row, line);
  if (name === 'unitPrice' || name === 'costPrice') showProfit(row, line);
  editor.onEdit();
}

const isFigure = (control) => FIGURE_FIELDS.has(control.name);

/** The text of each figure field that is being read, so that Enter and the change that follows read it once. */
const readTexts = new WeakMap();

/** The figure fields whose text did not read: they show it, marked, until it is typed again or taken back. */
const doubtful = new WeakSet();

/**
 * Reads the figure typed into `control` with the backend's reader and stores it. A text that does not read
 * marks the field with the reason and leaves the stored figure as it was: a guess would be signed and sent.
 */
const commitFigure = (row, line, control, editor) => whileReading(readFigureInto(row, line, control, editor));

async function readFigureInto(row, line, control, editor) {
  const { name, value: text } = control;
  if (readTexts.get(control) === text) return;
  readTexts.set(control, text);
  const figure = await readTypedFigure(text, FIGURE_FIELDS.get(name));
  // A newer text is on its way, or Escape took this one back.
  if (readTexts.get(control) !== text) return;
  readTexts.delete(control);
  if (!markFigure(control, figure)) return doubtful.add(control);
  doubtful.delete(control);
  setLineFigure(line, name, figure.value ?? null);
  // A line removed above it meanwhile moved this row's fields to another line.
  if (shownLineOf(row) !== line) return editor.onEdit();
  if (control.matches('.money') && control !== document.activeElement) control.value = moneyText(line[name]);
  showFigureProblem(row, line, control);
  showAmount(row, line);
  if (name === 'unitPrice' || name === 'costPrice') showProfit(row, line);
  editor.onEdit();
}

function markDoubt(control, doubt) {
  control.setCustomValidity(doubt);
  if (doubt) doubtful.add(control);
  else doubtful.delete(control);
}

const shownLineOf = (row) =>
  row.isConnected && shownTables.get(row.closest('table'))?.lines[row.dataset.index];

/** Reads the figure typed into a line's field that still has the focus: the window may close before it is left. */
export function readFigureInFocus() {
  const control = document.activeElement;
  if (control?.closest('.line-table') && isFigure(control))
    control.dispatchEvent(new Event('change', { bubbles: true }));
}

/** Opens the list of catalog names that hold the typed text, or of all when `everything`. */
function suggestNames(row, line, control, editor, everything = false) {
  offerNames(
    control,
    catalog,
    () => {
      editField(row, line, control, editor);
      autoFill(row, line, editor);
      // A name taken from the list is chosen, as if typed and confirmed: Escape no longer takes it back,
      // nor the fields that the catalog filled with it.
      beginEdit(line, control);
    },
    everything && control.value.trim() === '',
  );
}

function autoFill(row, line, editor) {
  const before = { ...line };
  if (!autoFillFromCatalog(line, catalog, untypedFields(line))) return;
  if (line.unitPrice != null) updateAmount(line);
  for (const control of all('[name]', row)) {
    if (line[control.name] === before[control.name]) continue;
    const isShownGrouped = control.matches('.money') && control !== document.activeElement;
    control.value = isShownGrouped ? moneyText(line[control.name]) : line[control.name];
  }
  showAmount(row, line);
  showProfit(row, line);
  showMarks(row, line, editor);
  editor.onEdit();
  editor.onAutoFill?.(line);
}

/**
 * A figure that saving would refuse is refused where it is typed, in the same words. A field whose own text
 * did not read keeps that mark.
 */
function showFigureProblem(row, line, control) {
  if (!['qty', 'unitPrice'].includes(control.name)) return;
  const problem = lineFigureProblem(line, Number(row.dataset.index));
  for (const field of all('[name="qty"], [name="unitPrice"]', row)) {
    if (!doubtful.has(field)) field.setCustomValidity(problem);
  }
  if (problem) reportProblem(control);
}

const showAmount = (row, line) => render(row.querySelector('.line-amount'), amountText(line));

const showProfit = (row, line) =>
  render(row.querySelector('.line-profit'), profitText(line.unitPrice, unitCost(line)));

const showMarks = (row, line, editor) => render(row.querySelector('.line-marks'), editor.marksOf?.(line));
