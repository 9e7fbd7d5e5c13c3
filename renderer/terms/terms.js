// The screen "용어": the company's own words, which the AI draft needs to read a request.
import { openTermKm } from '../maps/areas.js';
import { bindRecordTable, rowButtons } from '../master-data/record-table.js';
import { _initPageViewToggle } from '../master-data/view-toggle.js';
import { html, render } from '../shared/html.js';
import { onScreenEnter } from '../shared/navigation.js';

function _renderTermRow(row, { term, definition }, editing) {
  const cells = editing
    ? html`<td><input name="term" value="${term}" aria-label="용어" /></td>
        <td><input name="definition" value="${definition}" aria-label="정의" /></td>`
    : html`<td>${term}</td><td>${definition}</td>`;
  render(row, [cells, rowButtons(editing)]);
}

const refreshTerms = bindRecordTable({
  area: 'term',
  body: 'terms-list',
  form: 'term-form',
  renderRow: _renderTermRow,
  fieldsOf: ({ term, definition }) => (term && definition ? { term, definition } : null),
  identityOf: ({ id }) => ({ id }),
  nameOf: ({ term }) => term,
  incomplete: '용어와 정의 모두 입력하세요',
});

const initTermPageToggle = () =>
  _initPageViewToggle('term-page-toggle', 'term-table-view', 'term-km-view', 'termViewMode', openTermKm);

onScreenEnter('terms', refreshTerms);
onScreenEnter('terms', initTermPageToggle);
