// The pure helpers of lib/utils.js, which the page loads as a script of its own before this one.
if (!window.appUtils) console.error('lib/utils.js 가 로드되지 않았습니다 (window.appUtils 없음)');

export const {
  escapeHtml,
  computeTotals,
  lineAmount,
  lineProduct,
  wholeProduct,
  wholeWon,
  priceText,
  unitCost,
  lineFigureProblem,
  figureProblem,
  profitText,
  renderMarkdown,
  quoteSortVal,
  validateImageFile,
  autoFillFromCatalog,
} = window.appUtils ?? {};
