// Document folders, shared knowledge packs and the knowledge graph.
import { call, command, hasRuntime, missingRuntime, neverFires } from './call.js';

async function pickFolder() {
  try {
    const choice = await call('dialog:open', { directory: true, multiple: false, title: '자료 폴더 선택' });
    return Array.isArray(choice) ? choice[0] : choice;
  } catch (error) {
    console.error('[corpus] folder picker 실패:', error);
    return null;
  }
}

async function pickAndIndex() {
  if (!hasRuntime) throw missingRuntime();
  const path = await pickFolder();
  return path ? call('corpus_index_folder', { path }) : null;
}

export const corpus = {
  listFolders: command('corpus_list_folders'),
  stats: command('corpus_stats'),
  pickAndIndex,
  removeFolder: command('corpus_remove_folder', 'path'),
  search: (query, opts) => call('corpus_search', { query, limit: opts?.limit ?? 20 }),
  clear: command('corpus_clear'),
  importText: ({ label, title, content, source } = {}) =>
    call('corpus_import_text', { label, title, content, source: source || '' }),
  onProgress: neverFires,
};

export const knowledgePacks = {
  list: command('knowledge_packs_list'),
  download: command('knowledge_packs_download', 'packId'),
  fetch: command('knowledge_packs_fetch', 'packId'),
  importGraph: command('knowledge_packs_import_graph', 'packId'),
  remove: command('knowledge_packs_remove', 'packId'),
  installs: command('knowledge_packs_installs'),
  markInstalled: command(
    'knowledge_packs_mark_installed',
    'packId',
    'sourceUpdatedAt',
    'nodesAdded',
    'edgesAdded',
    'chunksAdded',
  ),
};

/** No scope means all knowledge. */
const callInScope = (name, scope, args) => call(name, { ...args, scope: scope || null });

export const graph = {
  build: (opts) =>
    callInScope('graph_build', opts?.scope, {
      limit: opts?.limit ?? undefined,
      deep: opts?.deep ?? undefined,
      folderPaths: opts?.folderPaths || null,
      concurrency: opts?.concurrency || null,
      forceRebuild: Boolean(opts?.forceRebuild),
    }),
  stats: (scope) => callInScope('graph_stats', scope),
  listNodes: (search, limit, scope) =>
    callInScope('graph_list_nodes', scope, { search: search || '', limit: limit || 200 }),
  /** One page of the matching keywords, the best connected first, with the facts among them. */
  map: ({ search, kinds, offset, limit } = {}, scope) =>
    callInScope('graph_map', scope, {
      search: search || '',
      kinds: kinds ?? null,
      offset: offset ?? 0,
      limit: limit ?? null,
    }),
  /** One page of a keyword's facts, those of its best-connected neighbours first. */
  neighbours: (node, { offset, limit } = {}, scope) =>
    callInScope('graph_neighbours', scope, { node, offset: offset ?? 0, limit: limit ?? null }),
  clear: command('graph_clear'),
  query: (question, scope) => callInScope('graph_query', scope, { question }),
  path: (source, target, scope) => callInScope('graph_path', scope, { source, target }),
  explain: (node, scope) => callInScope('graph_explain', scope, { node }),
  addUrl: (url, author, contributor) =>
    call('graph_add_url', { url, author: author || null, contributor: contributor || null }),
  exportJson: command('graph_export_json'),
  exportGraphml: command('graph_export_graphml'),
  exportHtml: (scope) => callInScope('graph_export_html', scope),
};
