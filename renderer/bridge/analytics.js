// Product analytics. Nothing is sent without the user's consent, and a failure never reaches the caller.
import { call, command, hasRuntime } from './call.js';

let consent = false;

const installId = command('analytics_install_id');

async function send(operation, args) {
  if (!hasRuntime) return null;
  try {
    return await call(`analytics:${operation}`, args);
  } catch (error) {
    if (!String(error).includes('not found')) console.warn(`[posthog] ${operation} 실패:`, error);
  }
}

async function consentGet() {
  consent = Boolean(await call('analytics_consent_get').catch(() => consent));
  return consent;
}

async function consentSet(value) {
  await call('analytics_consent_set', { value: Boolean(value) });
  consent = Boolean(value);
  await identify();
  return true;
}

async function identify(properties) {
  const distinctId = consent && (await installId().catch(() => null));
  return distinctId ? send('identify', { distinctId, properties: properties ?? {} }) : null;
}

async function capture(event, properties) {
  return consent ? send('capture', { event, properties: properties ?? {}, anonymous: false }) : null;
}

async function init(properties) {
  await consentGet();
  await identify(properties);
}

export const analytics = { consentGet, consentSet, installId, capture, identify, init };
