// The page's script. Each screen has a folder with its markup, script and styles; its modules bind their
// handlers when they are imported, here or by boot.js, and `init` then fills the page from the backend.
import './topbar/theme.js';
import './shared/navigation.js';
import { init } from './boot.js';

init();
