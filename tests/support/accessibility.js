// What a person who reads with a screen reader, with their eyes or at 200 % would find wrong with a screen.
import { createRequire } from 'node:module';
import fs from 'node:fs';

const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** Moderate findings that are faults of this page all the same. */
const ALSO_REFUSED = ['heading-order', 'page-has-heading-one', 'empty-table-header'];

/**
 * The axe findings on what the page shows now that nobody may leave: every critical or serious one, and those
 * of ALSO_REFUSED; each as "rule: element … (summary)".
 */
export async function accessibilityFaults(page) {
  // Evaluated past the page's content-security policy, which would refuse an added script.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(AXE_SOURCE);
  const violations = await page.evaluate(async () => {
    // A colour half way through a fade would be measured as it never stays.
    const still = document.head.appendChild(document.createElement('style'));
    still.textContent = '*, *::before, *::after { animation: none !important; transition: none !important }';
    try {
      const { violations } = await window.axe.run(document, { resultTypes: ['violations'] });
      return violations.map(({ id, impact, nodes }) => ({
        id,
        impact,
        nodes: nodes.map(
          (node) => `${node.target.join(' ')} (${node.failureSummary.split('\n').at(-1).trim()})`,
        ),
      }));
    } finally {
      still.remove();
    }
  });
  return violations
    .filter(({ id, impact }) => ['critical', 'serious'].includes(impact) || ALSO_REFUSED.includes(id))
    .flatMap(({ id, nodes }) => nodes.map((node) => `${id}: ${node}`));
}

/**
 * Runs in the page: what keeps the screen from being read at the window's size. The top bar and the page may
 * not scroll sideways, every control of the top bar must be inside the window, and the first column of text
 * of every table that shows must hold six syllables on a line, every other column of text three, with
 * headings that are not cut. A region that
 * scrolls, or is a log that will once it fills, must take the focus, or hold something that does, for the keys to scroll it.
 */
export function layoutFaults() {
  const faults = [];
  const focusable = 'a[href], button, input, select, textarea, summary, [tabindex]';
  for (const element of document.querySelectorAll('main *, aside *, .floating-panel, .modal')) {
    if (element.getClientRects().length === 0 || !/auto|scroll/.test(getComputedStyle(element).overflowY))
      continue;
    const canScroll = element.scrollHeight > element.clientHeight + 1 || element.role === 'log';
    // A list that a field controls, as a combobox its options, moves with the field's arrow keys.
    const isControlled = element.id && document.querySelector(`[aria-controls~="${element.id}"]`);
    if (canScroll && element.tabIndex < 0 && !element.querySelector(focusable) && !isControlled) {
      faults.push(`${element.id || element.className} scrolls without the keyboard`);
    }
  }
  const overflows = (element) => element.scrollWidth > element.clientWidth + 1;
  for (const selector of ['.topbar', '.topnav', 'body', 'main']) {
    const element = document.querySelector(selector);
    if (element && overflows(element)) faults.push(`${selector} scrolls sideways`);
  }
  for (const control of document.querySelectorAll('.topbar button')) {
    const box = control.getBoundingClientRect();
    if (box.width === 0 || control.closest('[hidden]')) continue;
    if (box.left < 0 || box.right > innerWidth)
      faults.push(`${control.textContent.trim()} is outside the window`);
  }
  const probe = document.body.appendChild(document.createElement('span'));
  probe.style.cssText = 'position: absolute; visibility: hidden; font-size: 13px';
  probe.textContent = '가'.repeat(6);
  const sixSyllables = probe.offsetWidth;
  probe.remove();
  const roomOf = (cell) => {
    const style = getComputedStyle(cell);
    return cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const shownTables = [...document.querySelectorAll('table')].filter(
    (table) => table.getClientRects().length > 0 && !table.closest('[hidden]'),
  );
  for (const table of shownTables) {
    const name = table.id || table.closest('[id]')?.id;
    for (const heading of table.querySelectorAll('thead th')) {
      if (heading.scrollWidth > heading.clientWidth + 1)
        faults.push(`${name}: ${heading.textContent.trim()} is cut`);
    }
    const firstText = [...(table.tBodies[0]?.rows[0]?.cells ?? [])].find(
      (cell) => /\p{L}{2}/u.test(cell.textContent) || cell.querySelector('input:not([type="checkbox"])'),
    );
    if (firstText && firstText.clientWidth < sixSyllables) {
      faults.push(`${name}: the first text column is ${firstText.clientWidth} px wide`);
    }
    for (const cell of table.tBodies[0]?.rows[0]?.cells ?? []) {
      const isText = !cell.matches('.num') && /\p{L}{3}/u.test(cell.textContent.replace(/\s/g, ''));
      if (isText && roomOf(cell) < sixSyllables / 2)
        faults.push(`${name}: ${cell.textContent.trim()} is squeezed`);
    }
  }
  return faults;
}
