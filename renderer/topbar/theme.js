// The theme button: dark, light, or automatic (light by day, dark by night).
import { onClick, setText } from '../shared/dom.js';
import { preferences } from '../shared/storage.js';

const HOUR_MS = 60 * 60 * 1000;
const MODES = {
  dark: { icon: '🌙', label: '다크', next: 'light' },
  light: { icon: '☀', label: '라이트', next: 'auto' },
  auto: { icon: '🕐', label: '오토', next: 'dark' },
};

function storedMode() {
  const mode = preferences.get('theme');
  return Object.hasOwn(MODES, mode) ? mode : 'auto';
}

function schemeOfTheHour() {
  const hour = new Date().getHours();
  return hour >= 6 && hour <= 18 ? 'light' : 'dark';
}

function applyTheme(mode) {
  const { icon, label } = MODES[mode];
  const scheme = mode === 'auto' ? schemeOfTheHour() : mode;
  document.body.classList.toggle('theme-light', scheme === 'light');
  setText('theme-toggle-icon', icon);
  setText('theme-toggle-label', mode === 'auto' ? `${label} (${MODES[scheme].icon})` : label);
}

applyTheme(storedMode());

onClick('theme-toggle', () => {
  const mode = MODES[storedMode()].next;
  preferences.set('theme', mode);
  applyTheme(mode);
});

setInterval(() => {
  if (storedMode() === 'auto') applyTheme('auto');
}, HOUR_MS);
