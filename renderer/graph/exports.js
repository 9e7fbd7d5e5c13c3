// Saving the graph as a file. The shell answers a download with its save dialog.
import { onBusyClick } from '../shared/dom.js';
import { currentScope } from './scope.js';

const RELEASE_MS = 3000;

function offerFile(stem, extension, type, content) {
  const download = `${stem}-${new Date().toISOString().slice(0, 10)}.${extension}`;
  const href = URL.createObjectURL(new Blob([content], { type }));
  Object.assign(document.createElement('a'), { href, download }).click();
  setTimeout(() => URL.revokeObjectURL(href), RELEASE_MS);
}

onBusyClick('gr-export-json', async () => {
  offerFile(
    'graph',
    'json',
    'application/json',
    JSON.stringify(await window.api.graph.exportJson(), null, 2),
  );
});

onBusyClick('gr-export-graphml', async () => {
  offerFile('graph', 'graphml', 'application/xml', await window.api.graph.exportGraphml());
});

onBusyClick('gr-export-html', async () => {
  const scope = currentScope();
  const stem = scope ? `graph-${scope.replace(/[:/]/g, '_')}` : 'graph';
  offerFile(stem, 'html', 'text/html; charset=utf-8', await window.api.graph.exportHtml(scope));
});
