// Values as the user reads them. The locale is named because the web view's own may be unset or invalid.
const NUMBER = new Intl.NumberFormat('ko-KR');
const DATE_TIME = new Intl.DateTimeFormat('ko-KR', { dateStyle: 'medium', timeStyle: 'medium' });

/** Korean order, for sorting names. */
export const compareKorean = new Intl.Collator('ko-KR').compare;

/** A number with digit grouping; 0 for anything that is not a number. */
export const fmt = (value) => NUMBER.format(Number(value) || 0);

/** A timestamp as local date and time; empty when there is none. */
export function today(timestamp) {
  if (!timestamp) return '';
  const date = new Date(timestamp);
  return Number.isNaN(date.getTime()) ? String(timestamp) : DATE_TIME.format(date);
}

/** The message of an error, or the text form of anything else that was thrown. */
export const errorText = (error) => error?.message || String(error);
