// What the backend says of the program's own folders: one that can be read but not written, and one whose
// disk lets the other users of the computer read it. Said once when the program starts, and at the top of the
// settings for as long as it holds.
import { byId, setVisible } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { showToast } from '../shared/toast.js';

let saidAtStart = false;

export async function refreshFolderNotices() {
  const notices = await window.api.app.folderNotices();
  const paragraphs = notices.map((notice) => html`<p>⚠ ${notice}</p>`);
  render(byId('folder-notices'), paragraphs);
  setVisible('folder-notices', notices.length > 0);
  if (saidAtStart || notices.length === 0) return;
  saidAtStart = true;
  showToast({ title: '데이터 폴더 안내', body: html`${paragraphs}`, variant: 'warn', ttl: 0 });
}
