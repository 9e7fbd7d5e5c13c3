// The screen "지식맵": the workbench of the whole knowledge graph. Its options stand in the settings.
import { onClick, show } from '../shared/dom.js';
import { refocus } from '../shared/focus.js';
import { navButton, onScreenEnter, switchTab } from '../shared/navigation.js';
import './build.js';
import './exports.js';
import { refreshGraphOverview } from './overview.js';
import { bindScopeBar, fillCustomerScopes } from './scope.js';
import { refreshSources } from './sources.js';
import './tools.js';

export { jumpToExplain } from './explanation.js';
export { refreshGraphOverview, refreshGraphStats, refreshGraphTopNodes, renderGraphViz } from './overview.js';
export { currentScope } from './scope.js';

bindScopeBar(refreshGraphOverview);
onScreenEnter('graph', () => Promise.all([fillCustomerScopes(), refreshSources(), refreshGraphOverview()]));

onClick('gr-settings-goto-graph', () => {
  show(navButton('graph'));
  switchTab('graph');
  refocus();
});
for (const link of ['gr-goto-settings', 'gr-back-to-settings'])
  onClick(link, () => switchTab('settings', 'graph'));
