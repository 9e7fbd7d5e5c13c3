// Values as the user reads them. The locale is named because the web view's own may be unset or invalid.
const NUMBER = new Intl.NumberFormat('ko-KR');
const DATE = new Intl.DateTimeFormat('ko-KR', { dateStyle: 'medium' });
const DATE_TIME = new Intl.DateTimeFormat('ko-KR', { dateStyle: 'medium', timeStyle: 'medium' });

/** Korean order, for sorting names. */
export const compareKorean = new Intl.Collator('ko-KR').compare;

/** The names of the records last put in order, and that order. */
let lastNames = [];
let lastOrder = [];

/**
 * The records in the Korean order of their names, records of one name as they came. Most loads give the same
 * names in the same places as the one before, whose order is then taken again: sorting thousands of names
 * takes longer than showing the first of them.
 */
export function inNameOrder(records) {
  const names = records.map(({ name }) => String(name ?? ''));
  if (names.length !== lastNames.length || names.some((name, at) => name !== lastNames[at])) {
    lastOrder = names.map((_, at) => at).sort((a, b) => compareKorean(names[a], names[b]));
    lastNames = names;
  }
  return lastOrder.map((at) => records[at]);
}

/**
 * A record's or a model's text between U+2068 and U+2069, for a line that goes on with the page's own words:
 * an override that the text leaves open ends with it, and cannot turn " · v3" around.
 */
export const isolated = (text) => `\u2068${text ?? ''}\u2069`;

/** A number with digit grouping; 0 for anything that is not a number. */
export const fmt = (value) => NUMBER.format(Number(value) || 0);

/** A timestamp as local date and time; empty when there is none. */
export const today = (timestamp) => formatted(timestamp, DATE_TIME);

/** A timestamp as local date; empty when there is none. */
export const localDate = (timestamp) => formatted(timestamp, DATE);

function formatted(timestamp, format) {
  if (!timestamp) return '';
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? String(timestamp) : format.format(date);
}

/** The local time of day as HH:MM:SS. */
export const clockTime = (timestamp) => new Date(timestamp).toTimeString().slice(0, 8);

/** The message of an error, or the text form of anything else that was thrown. */
export const errorText = (error) => error?.message || String(error);
