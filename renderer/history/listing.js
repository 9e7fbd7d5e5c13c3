// One fetched list of quotation rows, made ready for searching and sorting. Every sort value and every order is
// worked out once, so a keystroke in the search costs a single pass over the rows.
import { statusText } from '../quotation/status.js';
import { quoteSortVal } from '../shared/utils.js';

export class Listing {
  #names;
  #dateField;
  #rows;
  #sortValues = new Map();
  #orders = new Map();

  /** `dateField` is what the date column, sorted as `createdAt`, shows. */
  constructor(quotations, customers, dateField = 'createdAt') {
    this.#names = new Map(customers.map(({ id, name }) => [id, name]));
    this.#dateField = dateField;
    this.#rows = quotations.map((quotation, index) => {
      const customer = this.#names.get(quotation.customerId);
      // A line break cannot be typed into the search, so no match reaches across two fields.
      const fields = [quotation.title, customer, quotation.status, statusText(quotation.status)];
      return { quotation, customer, index, text: fields.join('\n').toLowerCase() };
    });
  }

  /** The rows `{quotation, customer}` that contain `search`; equal values keep the fetched order. */
  find(search, sortKey, sortDir) {
    const needle = search.trim().toLowerCase();
    const rows = cached(this.#orders, `${sortKey} ${sortDir}`, () => this.#sorted(sortKey, sortDir));
    return needle ? rows.filter((row) => row.text.includes(needle)) : rows;
  }

  #sorted(key, direction) {
    const values = cached(this.#sortValues, key, () =>
      this.#rows.map(({ quotation }) =>
        key === 'createdAt' ? (quotation[this.#dateField] ?? '') : quoteSortVal(quotation, key, this.#names),
      ),
    );
    const sign = direction === 'desc' ? -1 : 1;
    return [...this.#rows].sort((a, b) => sign * compare(values[a.index], values[b.index]));
  }
}

function compare(a, b) {
  if (a === b) return 0;
  return a < b ? -1 : 1;
}

function cached(cache, key, make) {
  if (!cache.has(key)) cache.set(key, make());
  return cache.get(key);
}
