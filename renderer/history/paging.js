// The numbers on the page buttons.

/** The first and last page and two on each side of the current one; null stands for a gap. */
export function pageNumbers(current, last) {
  const wanted = [1, current - 2, current - 1, current, current + 1, current + 2, last];
  const pages = [...new Set(wanted.filter((page) => page >= 1 && page <= last))];
  return pages.flatMap((page, i) => (i > 0 && page - pages[i - 1] > 1 ? [null, page] : [page]));
}
