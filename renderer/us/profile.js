// The company profile: the issuer's texts and images that exported quotations print.
import { Autosave } from '../quotation/autosave.js';
import { all, delegate, onBusyClick } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { onNavigate, onScreenEnter, onSubTabEnter } from '../shared/navigation.js';
import { clearStatus, setStatus } from '../shared/status.js';
import { _cpBindImageUpload, showPreview } from './image-slot.js';

const SAVED_NOTICE_MS = 2500;
const AUTOSAVE_DELAY_MS = 800;

const inputs = all('input[name]', 'cp-prof-panel');
const slots = all('.cp-slot', 'cp-prof-panel');

/** The page's copy of the profile. Only its images are kept up to date; the texts live in the inputs. */
const _cpProfileState = {};
let isLoaded = false;
let noticeTimer;

// The images are stored as soon as they are chosen, and the texts a moment after the typing stops.
const textsAutosave = new Autosave(AUTOSAVE_DELAY_MS, () => store(profilePatch({ withImages: false })));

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
  onBusyClick('cp-prof-save', saveProfile);
  delegate('cp-prof-panel', 'input', 'input[name]', () => textsAutosave.schedule());
}

async function loadProfile() {
  Object.assign(_cpProfileState, await window.api.companyProfile.get());
  for (const input of inputs) input.value = _cpProfileState[input.name] ?? '';
  for (const slot of slots) showPreview(slot, _cpProfileState[slot.dataset.key]);
  isLoaded = true;
}

function profilePatch({ withImages }) {
  const entries = [
    ...inputs.map(({ name, value }) => [name, value.trim()]),
    ...(withImages ? slots.map(({ dataset: { key } }) => [key, _cpProfileState[key] || '']) : []),
  ];
  // After a failed load an empty control says nothing about what is stored.
  return Object.fromEntries(entries.filter(([, value]) => isLoaded || value));
}

/** The button sends the images too, so that one whose own save failed is tried again. */
const saveProfile = () => store(profilePatch({ withImages: true })).catch(() => {});

async function store(patch) {
  clearTimeout(noticeTimer);
  try {
    await window.api.companyProfile.set(patch);
  } catch (error) {
    setStatus('cp-prof-status', `실패: ${errorText(error)}`, 'err');
    throw error;
  }
  setStatus('cp-prof-status', '✓ 저장됨', 'ok');
  noticeTimer = setTimeout(() => clearStatus('cp-prof-status'), SAVED_NOTICE_MS);
}

onNavigate((screen) => screen !== 'us' && textsAutosave.flush());
onScreenEnter('us', initCompanyProfile);
onSubTabEnter('us', 'profile', initCompanyProfile);
