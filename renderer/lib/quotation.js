// Arithmetic on quotations and their lines.

const STATUS_ORDER = ['draft', 'internal_approved', 'delivered'];

const listOf = (value) => (Array.isArray(value) ? value : []);
const numberOr = (value, fallback) => (typeof value === 'number' ? value : fallback);
const countedCost = (money) => (Number.isFinite(money) && money > 0 ? money : 0);
// `+ 0` turns the -0 of a small negative into 0, which would print as "-0".
const roundAwayFromZero = (value) => Math.sign(value) * Math.round(Math.abs(value)) + 0;
const grouped = new Intl.NumberFormat('ko-KR').format;

const DEFAULT_VAT_RATE = 0.1;

/** The most that one line may come to. Past it a figure is a slip of the keyboard or of the model. */
export const MAX_LINE_AMOUNT = 1e15;

/**
 * The most that a quotation's supply, or its total with VAT, may come to: below 2^53, so that every sum the
 * page shows is exact.
 */
export const MAX_QUOTATION_SUM = 9_000_000_000_000_000;

/** n ÷ d in BigInts, halves away from zero, for d > 0. */
const divideRounded = (n, d) => (n >= 0n ? (n + d / 2n) / d : -((-n + d / 2n) / d));

const isChargeable = (amount) => Number.isFinite(amount) && Math.abs(amount) <= MAX_LINE_AMOUNT;

// A figure that a person or a model wrote is the decimal that its shortest text spells, and money is worked out
// on those decimals, as the backend does (`numbers::rounded`): the double nearest to 0.285 is a hair below it,
// and 458,818,835,116.5 × 10^6 is past the doubles that hold every whole number, so rounding the double
// itself, or a scaled one, misses halves. From 2^52 up a double holds no halves: there it is the figure.
const WHOLE_FROM = 2 ** 52;
const isWorkedOut = (value) => Number.isFinite(value) && Math.abs(value) < WHOLE_FROM;
// Most figures are whole won and whole units, whose product a double holds exactly: they skip the decimals.
const bothWhole = (a, b) => Number.isInteger(a) && Number.isInteger(b);

/** The decimal that the shortest text of a finite number spells: `digits` × 10^`exponent`, in BigInts. */
function decimalOf(value) {
  const [, sign, whole, fraction = '', exponent = '0'] = /^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$/.exec(
    String(value),
  );
  const digits = BigInt(whole + fraction);
  return { digits: sign ? -digits : digits, exponent: Number(exponent) - fraction.length };
}

const productOf = (a, b) => {
  const [left, right] = [decimalOf(a), decimalOf(b)];
  return { digits: left.digits * right.digits, exponent: left.exponent + right.exponent };
};

/** The whole number nearest to a decimal, halves away from zero. */
function roundedDecimal({ digits, exponent }) {
  if (exponent >= 0) return Number(digits * 10n ** BigInt(exponent));
  // `+ 0` turns the -0 of a small negative into 0, which would print as "-0".
  return Number(divideRounded(digits, 10n ** BigInt(-exponent))) + 0;
}

/** A sum as money: the nearest whole won, halves away from zero, exact at every size. */
export function wholeWon(amount) {
  if (!isWorkedOut(amount) || Number.isInteger(amount)) return amount + 0;
  return roundedDecimal(decimalOf(amount));
}

/**
 * What a line of `qty` × `unitPrice` comes to before rounding: the product of the decimals that were written,
 * so that 100 × 0.285 is 28.5 and not a hair below. Every writer of a line's `amount` uses it.
 */
export function lineProduct(qty, unitPrice) {
  const machine = qty * unitPrice;
  if (!isWorkedOut(machine) || machine === 0 || bothWhole(qty, unitPrice)) return machine;
  const { digits, exponent } = productOf(qty, unitPrice);
  return Number(`${digits}e${exponent}`);
}

/** `a` × `b` × 10^`shift` exactly, in whole won, halves away from zero. */
export function wholeProduct(a, b, shift = 0) {
  const machine = a * b * 10 ** shift;
  if (!isWorkedOut(machine) || (shift === 0 && bothWhole(a, b))) return machine + 0;
  const { digits, exponent } = productOf(a, b);
  return roundedDecimal({ digits, exponent: exponent + shift });
}

/** A unit price with every decimal it holds, grouped in threes: "1,234.56785", as every document prints it. */
export function priceText(value) {
  if (!Number.isFinite(value)) return String(value);
  const { digits, exponent } = decimalOf(value);
  if (exponent >= 0) return grouped(digits * 10n ** BigInt(exponent));
  const scale = 10n ** BigInt(-exponent);
  const magnitude = digits < 0n ? -digits : digits;
  const fraction = String(magnitude % scale).padStart(-exponent, '0');
  return `${digits < 0n ? '-' : ''}${grouped(magnitude / scale)}.${fraction}`;
}

/** What the line charges in whole won, as every document prints it; null when it has no price. */
export function lineAmount(item) {
  const { amount, unitPrice } = item ?? {};
  const qty = numberOr(item?.qty, 1);
  const isProduct = (value) => value === qty * unitPrice || value === lineProduct(qty, unitPrice);
  // An amount that is the product as a double came out, as earlier versions stored it, misses it by a hair.
  if (typeof unitPrice === 'number' && (typeof amount !== 'number' || isProduct(amount)))
    return wholeProduct(qty, unitPrice);
  return typeof amount === 'number' ? wholeWon(amount) : null;
}

/** Whether the model costed this labour line by hours and rate, which count only without a cost price. */
export function isCostedByHours(item) {
  return (
    typeof item?.costPrice !== 'number' &&
    item?.costCategory === 'labor' &&
    Number.isFinite(item.workHours) &&
    Number.isFinite(item.hourlyRate)
  );
}

/** What the line costs the company. A discount line costs nothing; a line without a cost, what it sells for. */
export function lineCost(item) {
  if ((lineAmount(item) ?? 0) < 0) return 0;
  const qty = numberOr(item?.qty, 1);
  if (isCostedByHours(item)) return countedCost(item.workHours * item.hourlyRate);
  return countedCost(qty * numberOr(item?.costPrice, numberOr(item?.unitPrice, 0)));
}

/** The cost of one unit, as the row shows it under 원가; null when the line has none of its own. */
export function unitCost(item) {
  if (typeof item?.costPrice === 'number') return item.costPrice;
  if (!isCostedByHours(item)) return null;
  const qty = numberOr(item.qty, 1);
  return qty ? (item.workHours * item.hourlyRate) / qty : null;
}

/**
 * The twin of the backend's `compute_totals`, so that the screen shows what the document will print: the
 * supply is the sum of the lines' whole amounts, a discount line taking away.
 */
export function computeTotals(items, vatRate) {
  const { supply, vat, total } = exactSums(items, vatRate);
  let prime = 0;
  for (const item of listOf(items)) prime += lineCost(item);
  const margin = Number(supply) - prime;
  return {
    supply: Number(supply),
    vat: Number(vat),
    total: Number(total),
    prime,
    margin,
    profitRate: supply > 0 ? (margin / Number(supply)) * 100 : 0,
  };
}

const MILLION = 1_000_000n;

/**
 * The supply, VAT and total as BigInts, added as the backend adds them: whole won as integers, the VAT by the
 * line rule at the rate read to the millionth. Exact at any size, so that a refusal names the true sum.
 */
function exactSums(items, vatRate) {
  let supply = 0n;
  for (const item of listOf(items)) {
    const amount = lineAmount(item) ?? 0;
    if (isChargeable(amount)) supply += BigInt(amount);
  }
  const rate = Math.min(Math.max(numberOr(vatRate, DEFAULT_VAT_RATE), 0), 1);
  const vat = divideRounded(supply * BigInt(Math.round(rate * 1e6)), MILLION);
  return { supply, vat, total: supply + vat };
}

const lineLabel = (item, index) => {
  const name = String(item?.name ?? '').trim();
  return name ? `${index + 1}번 줄 「${name}」` : `${index + 1}번 줄`;
};

/** Why the backend will refuse this line, in its words; empty when the line can be charged. */
export function lineFigureProblem(item, index) {
  const endless = [
    ['qty', '수량이'],
    ['unitPrice', '단가가'],
    ['amount', '금액이'],
  ].find(([key]) => typeof item?.[key] === 'number' && !Number.isFinite(item[key]));
  if (endless) return `${lineLabel(item, index)}: ${endless[1]} 너무 커서 수로 읽을 수 없습니다.`;
  if (!isChargeable(lineAmount(item) ?? 0))
    return `${lineLabel(item, index)}: 금액이 한 줄의 한도 1,000조 원(10^15원)을 넘습니다.`;
  return '';
}

/** Why the backend will refuse to save or export these lines, in its words; empty when it will not. */
export function figureProblem(items, vatRate) {
  const lines = listOf(items);
  for (const [index, item] of lines.entries()) {
    const problem = lineFigureProblem(item, index);
    if (problem) return problem;
  }
  const { supply, total } = exactSums(lines, vatRate);
  const limit = BigInt(MAX_QUOTATION_SUM);
  if (supply < 0n)
    return `줄의 합계가 ${grouped(supply)}원으로 0원보다 적습니다. 할인이 나머지 줄의 합보다 큽니다.`;
  if (supply > limit)
    return `공급가액이 ${grouped(supply)}원으로 한 견적의 한도 9,000조 원을 넘습니다. 견적을 나누어 주세요.`;
  if (total > limit)
    return `부가세를 더한 합계가 ${grouped(total)}원으로 한 견적의 한도 9,000조 원을 넘습니다. 견적을 나누어 주세요.`;
  return '';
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

/**
 * Fills the empty fields of `line` from the catalog item of the same name, and those named in `alsoEmpty`
 * whatever they hold; true when it changed the line.
 */
export function autoFillFromCatalog(line, catalog, alsoEmpty = []) {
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
  }).filter(([field, value]) => value != null && ((line[field] ?? '') === '' || alsoEmpty.includes(field)));
  Object.assign(line, Object.fromEntries(fills));
  return fills.length > 0;
}
