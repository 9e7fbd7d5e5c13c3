// A small client of WebKitWebDriver, attached to a program that is already running.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { eventually, PATIENCE_MS } from './eventually.js';

/** How long a call that is tried again may go unanswered: far longer than any answer takes. */
const ATTEMPT_MS = 10_000;

/**
 * Ports that a program is told to listen on. A port that the system hands out is free only until it is closed:
 * the next connection of any process may take it as its own end before the program listens. These lie below the
 * range that the system hands out, and each is held for this process by a file that names it, until it ends.
 */
const PORTS = { first: 20_000, count: 12_000 };
const portFolder = path.join(os.tmpdir(), 'tallydesk-test-ports');
const heldPorts = [];
process.once('exit', () => heldPorts.forEach((file) => fs.rmSync(file, { force: true })));

/** Whether the process that holds a port's file has ended. */
function isLeft(file) {
  const pid = Number(fs.readFileSync(file, 'utf8'));
  try {
    process.kill(pid, 0);
    return false;
  } catch (error) {
    return error.code === 'ESRCH';
  }
}

function claim(file) {
  try {
    fs.writeFileSync(file, String(process.pid), { flag: 'wx' });
    return true;
  } catch (error) {
    if (error.code !== 'EEXIST') throw error;
  }
  try {
    // Of the processes that find it left, one takes it over.
    if (!isLeft(file)) return false;
    const stale = `${file}.${process.pid}`;
    fs.renameSync(file, stale);
    fs.rmSync(stale);
  } catch {
    return false;
  }
  return claim(file);
}

async function listens(port) {
  const server = net.createServer();
  const outcome = await new Promise((resolve) => {
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => resolve(true));
  });
  if (outcome) await once(server.close(), 'close');
  return outcome;
}

export async function freePort() {
  // Shared by every user who runs the tests, as the temporary folder is.
  if (!fs.existsSync(portFolder)) {
    fs.mkdirSync(portFolder, { recursive: true });
    try {
      fs.chmodSync(portFolder, 0o1777);
    } catch {
      // Whoever made it at the same moment has set it.
    }
  }
  for (;;) {
    const port = PORTS.first + Math.floor(Math.random() * PORTS.count);
    const file = path.join(portFolder, String(port));
    if (!claim(file)) continue;
    heldPorts.push(file);
    if (await listens(port)) return port;
  }
}

export class WebDriver {
  #process;
  #url;

  /** `target` is the program's WEBKIT_INSPECTOR_SERVER. */
  async attach(target, env) {
    const port = await freePort();
    this.#process = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${target}`], {
      env,
      stdio: 'ignore',
    });
    this.#url = `http://127.0.0.1:${port}/session`;
    const capabilities = {
      alwaysMatch: { timeouts: { script: PATIENCE_MS }, unhandledPromptBehavior: 'ignore' },
    };
    const { sessionId } = await eventually(() => this.#send('POST', '', { capabilities }, ATTEMPT_MS));
    this.#url += `/${sessionId}`;
  }

  /**
   * Runs a quick check in the page. While the view loads its page it may never answer a script, so an
   * attempt that gets no answer is given up, for `eventually` to try again.
   */
  check(fn, ...args) {
    const body = { script: `return (${fn})(...arguments)`, args };
    return this.#send('POST', '/execute/sync', body, ATTEMPT_MS);
  }

  /** Runs the function in the page and returns its value, awaited. */
  evaluate(fn, ...args) {
    return this.#send('POST', '/execute/sync', { script: `return (${fn})(...arguments)`, args });
  }

  /** Clicks the first element that matches, as soon as a user could. */
  click(selector) {
    return eventually(async () => this.#send('POST', `${await this.#find(selector)}/click`, {}));
  }

  /** Replaces what the field holds by typing. */
  async type(selector, text) {
    await this.click(selector);
    await this.evaluate((field) => document.querySelector(field).select(), selector);
    await this.#send('POST', `${await this.#find(selector)}/value`, { text });
  }

  /** Waits until an element that matches is visible and holds the text. */
  sees(selector, text = '') {
    const shows = (wanted, part) =>
      [...document.querySelectorAll(wanted)].some(
        (element) => element.getClientRects().length > 0 && element.textContent.includes(part),
      );
    return eventually(async () => {
      if (!(await this.evaluate(shows, selector, text)))
        throw new Error(`${selector} does not show "${text}"`);
    });
  }

  detach() {
    this.#process?.kill();
  }

  async #find(selector) {
    const reference = await this.#send('POST', '/element', { using: 'css selector', value: selector });
    return `/element/${Object.values(reference)[0]}`;
  }

  async #send(method, path, body, patience = PATIENCE_MS) {
    const signal = AbortSignal.timeout(patience);
    const response = await fetch(this.#url + path, { method, body: JSON.stringify(body), signal });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`${path}: ${value.error}: ${value.message}`);
    return value;
  }
}
