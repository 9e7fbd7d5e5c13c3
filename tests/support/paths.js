import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SOURCE_DIR = fileURLToPath(new URL('../..', import.meta.url));
export const BUILD_DIR = path.resolve(process.env.TALLYDESK_BUILD ?? path.join(SOURCE_DIR, 'build'));
