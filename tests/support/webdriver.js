// A small client of WebKitWebDriver, attached to a program that is already running.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import net from 'node:net';

import { eventually, PATIENCE_MS } from './eventually.js';

/** How long a call that is tried again may go unanswered: far longer than any answer takes. */
const ATTEMPT_MS = 10_000;

export async function freePort() {
  const server = net.createServer().listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  await once(server.close(), 'close');
  return port;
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
