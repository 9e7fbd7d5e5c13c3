// A client of tallydesk-drive: the real backend without a window.
import { spawn } from 'node:child_process';
import path from 'node:path';
import readline from 'node:readline';

import { BUILD_DIR } from './paths.js';

export class Driver {
  /** What the backend asked the desktop to open and to reveal, oldest first. */
  opened = [];
  revealed = [];

  #process;
  #ended;
  #trace = '';
  #lastId = 0;
  #waiting = new Map();

  /**
   * `settings` is laid over the build settings; `timeZone`, such as "Asia/Seoul", replaces the machine's. The
   * only programs it finds are those in `bin` of the home.
   */
  constructor(home, { clipboard, settings = {}, timeZone } = {}) {
    this.#process = spawn(path.join(BUILD_DIR, 'tallydesk-drive'), {
      cwd: home.path,
      env: {
        ...home.env,
        PATH: path.join(home.path, 'bin'),
        TALLYDESK_DRIVE_CLIPBOARD: clipboard,
        TALLYDESK_DRIVE_SETTINGS: JSON.stringify(settings),
        ...(timeZone && { TZ: timeZone }),
      },
    });
    this.#process.stderr.setEncoding('utf8').on('data', (text) => (this.#trace += text));
    // A write to a driver that has died is reported through the call that waits for its answer.
    this.#process.stdin.on('error', () => {});
    readline.createInterface(this.#process.stdout).on('line', (line) => this.#receive(JSON.parse(line)));
    this.#ended = new Promise((resolve) =>
      this.#process.on('close', (code, signal) => resolve(signal ?? code)),
    );
  }

  /** Resolves with the command's answer, or rejects with an Error that carries its error text. */
  call(cmd, args = {}) {
    const id = ++this.#lastId;
    this.#process.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
    return new Promise((resolve, reject) => {
      this.#waiting.set(id, { resolve, reject });
      this.#ended.then((status) => this.#waiting.get(id)?.reject(this.#endedError(status)));
    });
  }

  /** Lets the running commands finish, and fails unless the backend then ends cleanly. */
  async stop() {
    this.#process.stdin.end();
    const status = await this.#ended;
    if (status !== 0) throw this.#endedError(status);
  }

  #endedError(status) {
    return new Error(`the driver ended with ${status}\n${this.#trace.slice(-4000)}`);
  }

  #receive(line) {
    if ('opened' in line) this.opened.push(line.opened);
    if ('revealed' in line) this.revealed.push(line.revealed);
    const caller = this.#waiting.get(line.id);
    this.#waiting.delete(line.id);
    if ('error' in line) caller?.reject(new Error(line.error));
    else caller?.resolve(line.ok);
  }
}
