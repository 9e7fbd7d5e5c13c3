// Starts the opt-in product analytics and keeps the consent check box. The bridge sends nothing without consent.
import { byId, on, whileBusy } from '../../shared/dom.js';
import { errorText } from '../../shared/format.js';
import { APP_INFO } from '../../shared/state.js';
import { clearStatus, setStatus } from '../../shared/status.js';

const MESSAGE = 'analytics-consent-msg';
const MESSAGE_MS = 3000;

const consentBox = byId('analytics-consent');
let messageTimer;

export async function initAnalytics() {
  const { analytics } = window.api;
  const { version } = APP_INFO;
  try {
    await analytics.init({ version });
    consentBox.checked = await analytics.consentGet();
    consentBox.disabled = false;
    await analytics.capture('app_started', { version, lang: navigator.language || 'unknown' });
  } catch (error) {
    console.warn('[analytics] start failed:', error);
  }
}

async function storeConsent() {
  const consents = consentBox.checked;
  clearTimeout(messageTimer);
  try {
    await window.api.analytics.consentSet(consents);
  } catch (error) {
    consentBox.checked = !consents;
    return setStatus(MESSAGE, `저장 실패: ${errorText(error)}`, 'err');
  }
  if (consents) setStatus(MESSAGE, '✅ 동의 — 전송 활성', 'ok');
  else setStatus(MESSAGE, '⛔ 비활성');
  messageTimer = setTimeout(() => clearStatus(MESSAGE), MESSAGE_MS);
}

on(consentBox, 'change', () => whileBusy(consentBox, storeConsent));
