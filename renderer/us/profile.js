// The company profile: the issuer's texts and images that exported quotations print.
import { all, onClick } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { onScreenEnter, onSubTabEnter } from '../shared/navigation.js';
import { clearStatus, setStatus } from '../shared/status.js';
import { _cpBindImageUpload, showPreview } from './image-slot.js';

const SAVED_NOTICE_MS = 2500;

const inputs = all('input[name]', 'cp-prof-panel');
const slots = all('.cp-slot', 'cp-prof-panel');

/** The page's copy of the profile. Only its images are kept up to date; the texts live in the inputs. */
const _cpProfileState = {};
let isLoaded = false;
let noticeTimer;

/** Does its work once, so that coming back to the screen keeps what was typed. */
export async function initCompanyProfile() {
  if (window.__cpProfileInitialized) return;
  window.__cpProfileInitialized = true;
  try {
    await loadProfile();
  } catch (error) {
    console.warn('[company-profile] 불러오기 실패:', error);
  }
  for (const slot of slots) _cpBindImageUpload(slot, _cpProfileState);
  onClick('cp-prof-save', saveProfile);
}

async function loadProfile() {
  Object.assign(_cpProfileState, await window.api.companyProfile.get());
  for (const input of inputs) input.value = _cpProfileState[input.name] ?? '';
  for (const slot of slots) showPreview(slot, _cpProfileState[slot.dataset.key]);
  isLoaded = true;
}

function profilePatch() {
  const entries = [
    ...inputs.map(({ name, value }) => [name, value.trim()]),
    ...slots.map(({ dataset: { key } }) => [key, _cpProfileState[key] || '']),
  ];
  // After a failed load an empty control says nothing about what is stored.
  return Object.fromEntries(entries.filter(([, value]) => isLoaded || value));
}

async function saveProfile() {
  clearTimeout(noticeTimer);
  try {
    await window.api.companyProfile.set(profilePatch());
    setStatus('cp-prof-status', '✓ 저장됨', 'ok');
    noticeTimer = setTimeout(() => clearStatus('cp-prof-status'), SAVED_NOTICE_MS);
  } catch (error) {
    setStatus('cp-prof-status', `실패: ${errorText(error)}`, 'err');
  }
}

onScreenEnter('us', initCompanyProfile);
onSubTabEnter('us', 'profile', initCompanyProfile);
