// The whole program in its real window, on a screen and in a home of its own.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { promisify } from 'node:util';

import { Display } from './display.js';
import { eventually, PATIENCE_MS } from './eventually.js';
import { Home } from './home.js';
import { BUILD_DIR } from './paths.js';
import { freePort, WebDriver } from './webdriver.js';

export const WINDOW_TITLE = '말랑AI — 견적';
export const DIALOG_TITLE = '말랑AI';

export class RealWindow {
  home = new Home();
  display;
  /** A WebDriver on the page. */
  page;
  /** What the program has written to standard error. */
  trace = '';

  #inspector;
  #process;
  #exited;

  /** Prepares the home and the screen, which last as long as the test; `screen` as `Display.start` takes it. */
  static async create(t, screen) {
    const window = new RealWindow();
    t.after(() => window.#destroy());
    window.display = await Display.start(window.home.env, screen);
    return window;
  }

  /**
   * Starts the program, with `settings` laid over its build settings and `env` over its environment, and waits
   * for the page's boot.
   */
  async start({ settings = {}, env: more = {}, program = path.join(BUILD_DIR, 'tallydesk-window') } = {}) {
    this.#inspector = `127.0.0.1:${await freePort()}`;
    const env = {
      ...this.display.env,
      ...more,
      WEBKIT_INSPECTOR_SERVER: this.#inspector,
      TALLYDESK_DRIVE_SETTINGS: JSON.stringify(settings),
    };
    this.#process = spawn(program, { cwd: this.home.path, env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.#process.stderr.setEncoding('utf8').on('data', (text) => (this.trace += text));
    this.#exited = once(this.#process, 'exit');
    return this.attach();
  }

  /** Waits for the window and the boot of its page; needed again when the program has restarted itself. */
  async attach() {
    this.page?.detach();
    await this.display.focused(WINDOW_TITLE).catch((cause) => {
      throw new Error(`no window appeared\n${this.trace}`, { cause });
    });
    this.page = new WebDriver();
    await this.page.attach(this.#inspector, this.display.env);
    await eventually(() => this.page.check(() => document.body?.dataset.boot !== undefined));
    return this;
  }

  /** The program's process id, while it runs. */
  get pid() {
    return this.#process.pid;
  }

  /** Invokes a command or a shell service as the page does; resolves with `{ok}` or `{error}`. */
  invoke(name, args = {}) {
    const call = (command, given) =>
      window.__TALLYDESK__.invoke(command, given).then(
        (ok) => ({ ok }),
        (error) => ({ error }),
      );
    return this.page.evaluate(call, name, args);
  }

  /** Saves a picture for a person to look at. WebDriver's own screenshots hang in a view without OpenGL. */
  async screenshot(file) {
    const id = await this.display.xdotool('search', '--onlyvisible', '--name', WINDOW_TITLE);
    await promisify(execFile)('import', ['-window', id, file], { env: this.display.env });
  }

  /** Closes the window as the user would, and resolves with the program's exit code. */
  async close() {
    await this.display.focused(WINDOW_TITLE);
    await this.display.xdotool('key', 'alt+F4');
    return (await this.ended('alt+F4')).code;
  }

  /** Sends the program a signal, such as 'SIGTERM'. */
  signal(name) {
    this.#process.kill(name);
  }

  /** Sends the signal and resolves with how the program ended: `{code, signal}`. */
  async end(name) {
    this.signal(name);
    return this.ended(name);
  }

  /**
   * Waits until the program has ended, which `cause` should have made it do, and resolves with how: `{code,
   * signal}`. A window that stays open fails the test with what the program said, rather than at the suite's
   * timeout.
   */
  async ended(cause) {
    let waited;
    const stillOpen = new Promise((_, reject) => {
      waited = setTimeout(
        () => reject(new Error(`the window is still open after ${cause}\n${this.trace}`)),
        PATIENCE_MS,
      );
    });
    const [code, signal] = await Promise.race([this.#exited, stillOpen]).finally(() => clearTimeout(waited));
    this.page.detach();
    return { code, signal };
  }

  async #destroy() {
    this.page?.detach();
    this.#process?.kill('SIGKILL');
    await this.#exited;
    this.#process?.stderr.destroy();
    this.display?.stop();
    this.home.remove();
  }
}
