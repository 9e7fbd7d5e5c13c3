// A screen of its own, with a window manager and a keyboard, for the real window.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { eventually } from './eventually.js';

export const SCREEN = { width: 1600, height: 1000 };

export class Display {
  /** The environment of a program that shows on this screen. */
  env;
  #server;
  /** The spare key that each character bound by `type` has. */
  #keyOf = new Map();

  /** `taskbar` is the height that a panel at the bottom of the screen keeps from windows. */
  static async start(env, { screen: { width, height } = SCREEN, taskbar = 0 } = {}) {
    const display = new Display();
    const screen = `${width}x${height}x24`;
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
    // The window manager ends with the server. Its margin stands for the panel.
    const config = path.join(env.HOME, '.config/openbox/rc.xml');
    fs.mkdirSync(path.dirname(config), { recursive: true });
    fs.writeFileSync(
      config,
      `<openbox_config xmlns="http://openbox.org/3.4/rc"><margins><bottom>${taskbar}</bottom></margins></openbox_config>`,
    );
    spawn('openbox', ['--config-file', config], { env: display.env, stdio: 'ignore' });
    await eventually(() => display.xdotool('get_num_desktops'));
    return display;
  }

  async xdotool(...args) {
    return (await promisify(execFile)('xdotool', args.map(String), { env: this.env })).stdout.trim();
  }

  /**
   * Types `text` with the keyboard, a key every `delay` ms. For a character that no key gives, such as a Hangul
   * syllable, xdotool binds a spare key, presses it and unbinds it at once; a window that reads its events late,
   * as under load, then looks the key up after it was unbound, and the character is lost. So every such
   * character gets a spare key of its own first, which it keeps as long as the screen lasts.
   */
  async type(text, delay = 60) {
    await this.#bindKeysFor(text);
    await this.xdotool('type', '--delay', delay, text);
  }

  async #bindKeysFor(text) {
    const unbound = [...new Set(text)].filter((char) => char > '~' && !this.#keyOf.has(char));
    if (unbound.length === 0) return;
    const run = (...args) => promisify(execFile)('xmodmap', args, { env: this.env });
    const taken = new Set(this.#keyOf.values());
    const spare = (await run('-pke')).stdout
      .split('\n')
      .map((entry) => /^keycode\s+(\d+) =\s*$/.exec(entry)?.[1])
      .filter((code) => code && !taken.has(code));
    if (spare.length < unbound.length) throw new Error(`no spare key for ${unbound.join('')}`);
    const bindings = unbound.map((char, index) => {
      this.#keyOf.set(char, spare[index]);
      return ['-e', `keycode ${spare[index]} = U${char.codePointAt(0).toString(16).toUpperCase()}`];
    });
    await run(...bindings.flat());
  }

  /** The window's X property, as xprop writes it; the screen's without an id. */
  async xprop(id, ...property) {
    const args = [...(id ? ['-id', String(id)] : ['-root']), '-notype', ...property];
    return (await promisify(execFile)('xprop', args, { env: this.env })).stdout.trim();
  }

  /** Waits until a window with this title is shown and has the keyboard, and returns its id. */
  focused(title) {
    return eventually(async () => {
      const id = await this.xdotool('getactivewindow');
      if ((await this.xdotool('getwindowname', id)) !== title) return false;
      return (await this.xdotool('getwindowfocus')) === id && (await this.shown(id)) && id;
    });
  }

  /** Whether the window is on the screen; a destroyed one is not. */
  async shown(id) {
    const run = promisify(execFile);
    const { stdout = '' } = await run('xwininfo', ['-id', String(id)], { env: this.env }).catch(() => ({}));
    return stdout.includes('Map State: IsViewable');
  }

  /**
   * Waits for the dialog with this title, types `text` into it, presses `key` once and waits until the dialog
   * has gone. The key is never pressed again: a dialog that is slow to close would pass a second press on to
   * whatever has the keyboard after it, such as the button that opened it.
   */
  async answer(title, key, text) {
    const dialog = await this.focused(title);
    if (text) {
      await this.xdotool('key', 'ctrl+a');
      await this.type(text, 12);
    }
    await this.xdotool('key', key);
    await eventually(async () => {
      if (await this.shown(dialog)) throw new Error(`"${title}" is still open after ${key}`);
    });
  }

  stop() {
    this.#server.kill();
  }
}
