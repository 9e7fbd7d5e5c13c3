// The sub-tab that shows what the administrator has decided about updates and usage statistics.
import { byId, on, setText, show } from '../../shared/dom.js';
import { html, options, render } from '../../shared/html.js';
import { CONFIG } from '../../shared/state.js';

export async function refreshUpdatePanel() {
  const { defaultChannel, allowedChannels, allowUserChannelSwitch, hasFeedUrl } = CONFIG.update;
  const channel = (await window.api.user.get('updateChannel')) || defaultChannel;
  setText('cur-channel', channel);
  setText('feed-status', hasFeedUrl ? '피드: 설정됨' : '피드: 미설정');
  if (!allowUserChannelSwitch || allowedChannels.length < 2) return;

  const choices = allowedChannels.map((name) => [name, name]);
  render(byId('update-channel'), options(choices, channel));
  show('channel-switch');
}

export async function refreshStatisticsPanel() {
  const { enabled, hasEndpoint, allowUserOptOut } = CONFIG.telemetry;
  if (!enabled)
    return render(byId('tel-info'), html`<p class="hint">관리자가 사용량 통계를 비활성화했습니다.</p>`);

  const isOptedIn = Boolean(await window.api.user.get('telemetryOptIn'));
  render(
    byId('tel-info'),
    html`<ul class="kv">
      <li>상태: <strong>${isOptedIn ? '수집 중' : '중지됨'}</strong></li>
      <li>전송: <strong>${hasEndpoint ? '활성' : '(미설정)'}</strong></li>
    </ul>`,
  );
  if (!allowUserOptOut) return;
  byId('tel-optin').checked = isOptedIn;
  show('tel-optin-row');
}

on('update-channel', 'change', async ({ target: { value } }) => {
  await window.api.user.set('updateChannel', value);
  setText('cur-channel', value);
});
on('tel-optin', 'change', ({ target }) =>
  window.api.user.set('telemetryOptIn', target.checked).finally(refreshStatisticsPanel),
);
