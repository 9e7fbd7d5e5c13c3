// How notices name a quotation.

export const quotedTitle = ({ title }) => `"${title ?? ''}"`;

export const titleWithVersion = ({ title, version }) => `${title ?? ''} (v${version})`;

const MOMENT = /^\d{4}-\d{2}-\d{2}[Tt ]\d{2}:\d{2}/;
const twoDigits = (number) => String(number).padStart(2, '0');

/**
 * The day on which the quotation was made, as "2025-03-14": the local calendar day of its stored moment,
 * which is UTC. A text that names no moment shows as it is written.
 */
export function dayOf({ createdAt }) {
  const text = String(createdAt ?? '');
  const moment = new Date(text);
  if (!MOMENT.test(text) || Number.isNaN(moment.getTime())) return text.slice(0, 10);
  return `${moment.getFullYear()}-${twoDigits(moment.getMonth() + 1)}-${twoDigits(moment.getDate())}`;
}
