// Finding the quotation that a label of the knowledge map names.

const MIN_PARTIAL_TITLE_LENGTH = 5;

// Labels write blanks as underscores; titles keep them.
const normalized = (text) =>
  String(text ?? '')
    .replace(/[_\s]+/g, ' ')
    .trim()
    .toLowerCase();

/** The newest quotation of that name, be it active, archived or trashed; null when there is none. */
export async function _wikiFindQuotationByLabel(label) {
  const wanted = normalized(label);
  if (!wanted) return null;

  const { list, listArchived, listTrash } = window.api.quotation;
  const lists = await Promise.all([list, listArchived, listTrash].map((fetch) => fetch().catch(() => [])));
  const candidates = lists
    .flat()
    .map((quotation) => ({
      quotation,
      title: normalized(quotation.title),
      time: Date.parse(quotation.createdAt) || 0,
    }))
    .sort((a, b) => b.time - a.time);

  const overlaps = ({ title }) =>
    title.length >= MIN_PARTIAL_TITLE_LENGTH && (title.includes(wanted) || wanted.includes(title));
  return (candidates.find(({ title }) => title === wanted) ?? candidates.find(overlaps))?.quotation ?? null;
}
