// The document status of a quotation.

export const QUOTE_STATUS = [
  { key: 'draft', label: '초안', mark: '📝', color: '#fbbf24' },
  { key: 'internal_approved', label: '내부 확정', mark: '✓', color: '#60a5fa' },
  { key: 'delivered', label: '전달 완료', mark: '📨', color: '#34d399' },
];

/** The row of a status key, or undefined for any other value. */
export const findStatus = (key) => QUOTE_STATUS.find((status) => status.key === key);

/** The row of a status key; any other value counts as a draft. */
export const statusOrDraft = (key) => findStatus(key) ?? QUOTE_STATUS[0];

/** "📝 초안" and so on. Older records hold no status or the label itself; foreign values show unchanged. */
export function statusText(key) {
  const status = !key || key === '초안' ? QUOTE_STATUS[0] : findStatus(key);
  return status ? `${status.mark} ${status.label}` : String(key);
}
