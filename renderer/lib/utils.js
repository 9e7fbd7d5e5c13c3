// The page's pure helpers: `window.appUtils`, or the exports where the built script is loaded as a module.
/* global module */
import { escapeHtml } from './escape.js';
import { validateImageFile } from './image-file.js';
import { renderMarkdown } from './markdown.js';
import {
  autoFillFromCatalog,
  computeTotals,
  figureProblem,
  lineAmount,
  lineFigureProblem,
  lineProduct,
  priceText,
  profitText,
  quoteSortVal,
  unitCost,
  wholeProduct,
  wholeWon,
} from './quotation.js';

const appUtils = {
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
};

if (typeof module === 'object') Object.assign(module.exports, appUtils);
else window.appUtils = appUtils;
