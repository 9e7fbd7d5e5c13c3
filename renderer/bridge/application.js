// The application itself, the user's settings, error reports and usage statistics.
import { call, command, fixed } from './call.js';

const nothingToFlush = fixed({ sent: 0, skipped: 'disabled' });

export const app = {
  info: command('app_info'),
  config: command('app_config'),
  folderNotices: command('app_folder_notices'),
  openExternal: command('app_open_external', 'url'),
  imageConvertToPng: command('image_convert_to_png', 'dataUrl'),
  openLogs: fixed(null),
  saveFileDialog: fixed(null),
};

export const user = {
  get: command('user_state_get', 'key'),
  set: command('user_state_set', 'key', 'value'),
};

export const telemetry = {
  localStats: fixed({ disabled: true }),
  remoteStats: () => Promise.reject(new Error('telemetry 미설정')),
  flushNow: nothingToFlush,
  reset: fixed(true),
};

export const errors = {
  capture: command('errors_capture', 'payload'),
  list: (limit) => call('errors_list', { limit: limit || 50 }),
  clear: command('errors_clear'),
  flushNow: nothingToFlush,
};
