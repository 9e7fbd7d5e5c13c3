// Arithmetic on quotations and their lines.

const STATUS_ORDER = ['draft', 'internal_approved', 'delivered'];

const listOf = (value) => (Array.isArray(value) ? value : []);
const numberOr = (value, fallback) => (typeof value === 'number' ? value : fallback);
const counted = (money) => (Number.isFinite(money) && money > 0 ? money : 0);
const roundAwayFromZero = (value) => Math.sign(value) * Math.round(Math.abs(value));

/** The twin of the backend's `compute_totals`, so that the screen shows what the document will print. */
export function computeTotals(items) {
  let supply = 0;
  let prime = 0;
  for (const item of listOf(items)) {
    const qty = numberOr(item?.qty, 1);
    const unitPrice = numberOr(item?.unitPrice, 0);
    supply += counted(numberOr(item?.amount, qty * unitPrice));
    prime += counted(
      isCostedByHours(item) ? item.workHours * item.hourlyRate : qty * numberOr(item?.costPrice, unitPrice),
    );
  }
  const margin = supply - prime;
  return { supply, prime, margin, profitRate: supply > 0 ? (margin / supply) * 100 : 0 };
}

function isCostedByHours(item) {
  return (
    item?.costCategory === 'labor' && Number.isFinite(item.workHours) && Number.isFinite(item.hourlyRate)
  );
}

/** The margin of one line over its cost and over its price; empty when it cannot be told. */
export function profitText(unitPrice, costPrice) {
  if (unitPrice == null || costPrice == null) return '';
  const price = Number(unitPrice);
  const cost = Number(costPrice);
  if (!Number.isFinite(price) || !Number.isFinite(cost) || price <= 0) return '';
  const markup = cost > 0 ? ((price - cost) / cost) * 100 : 0;
  const profit = ((price - cost) / price) * 100;
  return `마진 ${roundAwayFromZero(markup)}% · 수익 ${roundAwayFromZero(profit)}%`;
}

/** What the history sorts a quotation's row by. `customerNames` is a Map or an object from id to name. */
export function quoteSortVal(quotation, key, customerNames) {
  switch (key) {
    case 'title':
      return String(quotation.title ?? '').toLowerCase();
    case 'customer': {
      const id = quotation.customerId;
      const name = customerNames instanceof Map ? customerNames.get(id) : customerNames?.[id];
      return String(name ?? '').toLowerCase();
    }
    case 'version':
      return Number(quotation.version) || 0;
    case 'itemCount':
      return Number(quotation.itemCount) || 0;
    case 'total':
      return Number(quotation.totals?.supply) || 0;
    case 'status':
      return STATUS_ORDER.includes(quotation.status) ? STATUS_ORDER.indexOf(quotation.status) : 99;
    case 'createdAt':
      return quotation.createdAt ?? '';
    default:
      return '';
  }
}

/** Fills the empty fields of `line` from the catalog item of the same name; true when it changed the line. */
export function autoFillFromCatalog(line, catalog) {
  const nameOf = (record) => String(record?.name ?? '').trim();
  const name = nameOf(line);
  const match = name && listOf(catalog).find((item) => nameOf(item) === name);
  if (!match) return false;

  const fills = Object.entries({
    itemId: match.id,
    spec: match.spec,
    unit: match.defaultUnit,
    unitPrice: match.defaultUnitPrice ?? match.defaultPrice,
    costPrice: match.defaultCostPrice,
    costCategory: match.defaultCostCategory,
  }).filter(([field, value]) => value != null && (line[field] ?? '') === '');
  Object.assign(line, Object.fromEntries(fills));
  return fills.length > 0;
}
