// Pictures of the page for a person to look at.
import os from 'node:os';
import path from 'node:path';

import { DEFAULT_WINDOW, SMALLEST_WINDOW } from './browser.js';

/** Saves what the page shows now as `<folder>/<name>-<theme>-<width>.png`, in both themes and window sizes. */
export async function saveScreenshots(page, name, folder = path.join(os.tmpdir(), 'tallydesk-screenshots')) {
  for (const size of [SMALLEST_WINDOW, DEFAULT_WINDOW]) {
    await page.setViewportSize(size);
    for (const theme of ['dark', 'light']) {
      await page.evaluate(
        (isLight) => document.body.classList.toggle('theme-light', isLight),
        theme === 'light',
      );
      await page.screenshot({
        path: path.join(folder, `${name}-${theme}-${size.width}.png`),
        animations: 'disabled',
      });
    }
  }
}
