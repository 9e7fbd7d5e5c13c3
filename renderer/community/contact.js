// The maker's announcement, channels and addresses: first as configured, then as the service has them.
import { byId, delegateBusyClick, setText, setVisible } from '../shared/dom.js';
import { errorText, localDate } from '../shared/format.js';
import { html, render } from '../shared/html.js';
import { CONFIG } from '../shared/state.js';

const CM_PLATFORM_META = new Map([
  ['kakao', { icon: '💛', label: '카카오톡 오픈채팅' }],
  ['discord', { icon: '🟣', label: 'Discord 서버' }],
  ['slack', { icon: '🔷', label: 'Slack 워크스페이스' }],
  ['telegram', { icon: '📬', label: 'Telegram' }],
  ['email', { icon: '📧', label: '이메일' }],
  ['github', { icon: '🐙', label: 'GitHub' }],
  ['web', { icon: '🌐', label: '웹사이트' }],
]);

export function renderCommunitySidebarBlock() {
  showAnnouncement(CONFIG.community.announcement);
  showChannels(CONFIG.community.channels);
  showAddresses();
  // Without the service, what is configured stays; with none configured, nothing is asked at all.
  if (!CONFIG.community.hasBoard) return;
  takeServiceAnnouncement().catch(() => {});
  takeServiceSettings().catch(() => {});
}

async function takeServiceAnnouncement() {
  const { posts } = await window.api.communityBoard.fetchAnnouncements();
  const chosen = posts.find((post) => post.pinned) ?? posts[0];
  if (chosen) showAnnouncement(chosen);
}

/** The addresses show from the next visit on, so that no link changes under the pointer. */
async function takeServiceSettings() {
  const settings = await window.api.communityBoard.fetchCommunityConfig();
  for (const key of ['developerEmail', 'issueTracker'])
    CONFIG.community[key] = settings[key] || CONFIG.community[key];
  showChannels([...(settings.channels ?? []), ...CONFIG.community.channels]);
}

function showAnnouncement(announcement) {
  const { title, body, summary, author, authorName, publishedAt, date } = announcement ?? {};
  setVisible('cm-announce', title || body || summary);
  setText('cm-announce-title', title ?? '');
  setText('cm-announce-body', body || summary || '');
  setText(
    'cm-announce-meta',
    [author || authorName, localDate(publishedAt || date)].filter(Boolean).join(' · '),
  );
}

function showChannels(channels) {
  const shown = channels.filter(
    ({ url }, index) => url && channels.findIndex((other) => other.url === url) === index,
  );
  render(byId('cm-channels'), shown.map(channelCard));
  setVisible('cm-channels', shown.length > 0);
  setVisible('cm-empty-channels', shown.length === 0);
}

function channelCard({ platform, label, url, description }) {
  const meta = CM_PLATFORM_META.get(String(platform).toLowerCase()) ?? CM_PLATFORM_META.get('web');
  return html`<a class="cm-card cm-channel-card" href="${url}">
    <span class="cm-icon" aria-hidden="true">${meta.icon}</span>
    <span class="cm-card-text">
      <strong>${label || meta.label}</strong><span class="hint ellipsis">${description || url}</span>
    </span>
    <span class="hint" aria-hidden="true">↗</span>
  </a>`;
}

function showAddresses() {
  const { appName, vendor, websiteUrl } = CONFIG.branding;
  const { developerEmail, issueTracker } = CONFIG.community;
  const subject = encodeURIComponent(`[${appName || '앱'}] 사용자 문의`);
  showLink('cm-mail', developerEmail && `mailto:${developerEmail}?subject=${subject}`);
  setText('cm-mail-sub', developerEmail || '—');
  showLink('cm-issues', issueTracker);
  // The separator leads to the site's link, so it goes where that link does.
  const separator = websiteUrl ? ' · ' : '';
  setText('cm-app-info', `${[appName, vendor].filter(Boolean).join(' · ')}${separator}`);
  showLink('cm-home-link', websiteUrl);
}

function showLink(id, address) {
  byId(id).setAttribute('href', address || '#');
  setVisible(id, address);
}

// The backend decides which kinds of address may be opened; the page itself follows none.
delegateBusyClick(document.querySelector('.cm-page'), 'a[href]', (link) =>
  window.api.app.openExternal(link.getAttribute('href')).catch((error) => alert(errorText(error))),
);
