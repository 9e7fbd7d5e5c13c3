import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SOURCE_DIR = fileURLToPath(new URL('../..', import.meta.url));
export const BUILD_DIR = path.resolve(process.env.TALLYDESK_BUILD ?? path.join(SOURCE_DIR, 'build'));

/** The bytes of a real office file or picture. */
export const officeFixture = (name) => fs.readFileSync(path.join(SOURCE_DIR, 'tests/office/fixtures', name));
