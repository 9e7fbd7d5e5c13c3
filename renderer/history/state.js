// What the history list shows. All of it but the selection survives leaving the screen.

export const QSTATE = {
  page: 1,
  pageSize: 20,
  search: '',
  sortKey: 'createdAt',
  sortDir: 'desc',
  sourceList: [],
  filtered: [],
  trashMode: false,
  archiveMode: false,
  selectedIds: new Set(),
};

/** "active", "trash" or "archive". */
export function currentMode() {
  if (QSTATE.archiveMode) return 'archive';
  return QSTATE.trashMode ? 'trash' : 'active';
}

export function setMode(mode) {
  Object.assign(QSTATE, { trashMode: mode === 'trash', archiveMode: mode === 'archive' });
}
