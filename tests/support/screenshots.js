// Pictures of the page for a person to look at.
import os from 'node:os';
import path from 'node:path';

import { DEFAULT_WINDOW, SCALED_WINDOW, SMALLEST_WINDOW } from './browser.js';

/**
 * Where the pictures and printed pages go. The temporary folder is shared by all users, and one user cannot
 * write into a folder that another made there, so an ordinary user gets one of their own.
 */
export const SCREENSHOTS_FOLDER = path.join(
  os.tmpdir(),
  os.userInfo().uid === 0 ? 'tallydesk-screenshots' : `tallydesk-screenshots-${os.userInfo().username}`,
);

/** Saves what the page shows now as `<folder>/<name>-<theme>-<width>.png`, in both themes and every window size. */
export async function saveScreenshots(page, name, folder = SCREENSHOTS_FOLDER) {
  for (const size of [SCALED_WINDOW, SMALLEST_WINDOW, DEFAULT_WINDOW]) {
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
