// The page's script. Each screen has a folder with its markup, script and styles; its modules bind their
// handlers when they are imported, here or by boot.js, and `init` then fills the page from the backend.
import './topbar/theme.js';
import './topbar/fit.js';
import './shared/navigation.js';
import './history/history.js';
import './preview/preview.js';
import './customers/customers.js';
import './items/items.js';
import './terms/terms.js';
import './templates/templates.js';
import './maps/areas.js';
import './graph/graph.js';
import './community/community.js';
import './assistant/assistant.js';
import { init } from './boot.js';
import { flushAutosaves } from './quotation/autosave.js';

window.__TALLYDESK__?.onClose(flushAutosaves);
init();
