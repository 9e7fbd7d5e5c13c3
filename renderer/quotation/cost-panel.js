// The owner's summary of cost and margin. No exported document shows it.
import { fmt } from '../shared/format.js';
import { html, render } from '../shared/html.js';

/** Shows the result of `computeTotals`. `noCost` stands where the lines cost nothing. */
export function renderCostPanel(panel, { prime, supply, margin, profitRate }, noCost = '—') {
  const ifSupplied = (text) => (supply > 0 ? text : '—');
  const figure = (label, text) => html`<span>${label} <b>${text}</b></span>`;
  render(
    panel,
    html`<strong>📊 내부 요약</strong>
      ${figure('원가', prime > 0 ? `${fmt(prime)} 원` : noCost)}
      ${figure('→ 공급가액', ifSupplied(`${fmt(supply)} 원`))}
      ${figure('마진', ifSupplied(`${fmt(margin)} 원`))}
      ${figure('수익율', ifSupplied(`${profitRate.toFixed(1)}%`))}`,
  );
}
