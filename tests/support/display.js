// A screen of its own, with a window manager and a keyboard, for the real window.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { promisify } from 'node:util';

import { eventually } from './eventually.js';

export const SCREEN = { width: 1600, height: 1000 };

export class Display {
  /** The environment of a program that shows on this screen. */
  env;
  #server;

  static async start(env) {
    const display = new Display();
    const screen = `${SCREEN.width}x${SCREEN.height}x24`;
    display.#server = spawn('Xvfb', ['-displayfd', '1', '-noreset', '-screen', '0', screen], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const [number] = await once(display.#server.stdout, 'data');
    display.env = {
      ...env,
      DISPLAY: `:${Number(number)}`,
      WAYLAND_DISPLAY: undefined,
      LANG: 'C.UTF-8',
      NO_AT_BRIDGE: '1',
    };
    // The window manager ends with the server.
    spawn('openbox', { env: display.env, stdio: 'ignore' });
    await eventually(() => display.xdotool('get_num_desktops'));
    return display;
  }

  async xdotool(...args) {
    return (await promisify(execFile)('xdotool', args.map(String), { env: this.env })).stdout.trim();
  }

  /** The window's X property, as xprop writes it. */
  async xprop(id, ...property) {
    const args = ['-id', String(id), '-notype', ...property];
    return (await promisify(execFile)('xprop', args, { env: this.env })).stdout.trim();
  }

  /** Waits until the window with this title has the keyboard, and returns its id. */
  focused(title) {
    return eventually(async () => {
      const id = await this.xdotool('getactivewindow');
      return (await this.xdotool('getwindowname', id)) === title && id;
    });
  }

  /** Waits for the dialog with this title, types `text` into it, and presses `key` until it has gone. */
  async answer(title, key, text) {
    const dialog = await this.focused(title);
    if (text) await this.xdotool('key', 'ctrl+a', 'type', text);
    await eventually(async () => {
      if ((await this.xdotool('getactivewindow')) !== dialog) return true;
      await this.xdotool('key', key, 'sleep', 0.5);
      return false;
    });
  }

  stop() {
    this.#server.kill();
  }
}
