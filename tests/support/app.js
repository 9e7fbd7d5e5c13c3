// The whole application for a test or the benchmark: the page in Chromium, the real backend behind it in a
// temporary home, and a scripted LLM service. Only the shell's own services are played by this class.
import { createPageContext, PAGE_URL } from './browser.js';
import { Driver } from './driver.js';
import { Home } from './home.js';
import { LlmPeer } from './llm-peer.js';

export class App {
  home = new Home();
  llm;
  driver;
  page;

  /** Every invocation by the page, as `{name, args}`. */
  calls = [];
  /** The texts of the alerts, and of the `confirm` and `prompt` dialogs, so far. */
  alerts = [];
  questions = [];
  /** The text of every toast so far; unlike the toast itself it does not expire while a test is slow. */
  toasts = [];
  /** Console errors and uncaught exceptions. */
  errors = [];

  #context;
  #driverOptions;
  #interceptors = new Map();
  #answers = [];

  /**
   * Starts everything and waits for the end of the page's boot.
   *
   *   connected    false starts without a credential (and so with the onboarding)
   *   sampleData   false starts with empty collections
   *   userState    the first content of user-state.json
   *   config       sections of the administrator's configuration; `llm` is laid over the peer's
   *   settings, clipboard, timeZone   see Driver; the page lives in the same time zone
   *   prepare(app) runs before the backend starts: write files, script the peer, intercept
   */
  async start(browser, options = {}) {
    const {
      connected = true,
      sampleData = true,
      userState,
      config,
      settings,
      clipboard,
      timeZone,
      prepare,
    } = options;
    this.llm = await LlmPeer.start();
    this.home.writeConfig({ ...config, llm: { ...this.llm.config({ connected }), ...config?.llm } });
    this.home.writeUserState({ ...(!sampleData && { seedOptOut: true }), ...userState });
    this.#driverOptions = { clipboard, timeZone, settings: { openrouterUrl: this.llm.url, ...settings } };
    this.#context = await createPageContext(browser, (name, args) => this.#invoke(name, args), { timeZone });
    await this.#context.exposeFunction('reportToast', (text) => void this.toasts.push(text));
    await this.#context.addInitScript(watchToasts);
    await this.#newPage();
    await prepare?.(this);
    await this.#boot();
    return this;
  }

  /** Closes the window as the user would and starts again with the same home and web storage. */
  async restart() {
    await this.page.evaluate(() => window.runCloseHandlers());
    await this.page.close();
    await this.driver.stop();
    await this.#newPage();
    await this.#boot();
  }

  async close() {
    await this.#context?.close();
    this.llm?.close();
    try {
      await this.driver?.stop();
    } finally {
      this.home.remove();
    }
  }

  /** Asks the backend directly, past the page. */
  call(name, args) {
    return this.driver.call(name, args);
  }

  /** The arguments of the page's invocations of `name` so far. */
  callsOf(name) {
    return this.calls.filter((call) => call.name === name).map((call) => call.args);
  }

  /**
   * Lets `handler(args, proceed)` answer a shell service or a command; what it throws is the error text, and
   * `proceed()` gives the usual answer. Returns the function that ends this.
   */
  intercept(name, handler) {
    this.#interceptors.set(name, handler);
    return () => this.#interceptors.delete(name);
  }

  /** Makes a shell service or a command fail with `text`. Returns the function that ends this. */
  refuse(name, text) {
    return this.intercept(name, () => Promise.reject(new Error(text)));
  }

  /** Queues replies to `confirm` and `prompt`: true, false or a text. Without one, a question is accepted. */
  reply(...answers) {
    this.#answers.push(...answers);
  }

  /** Clicks the top bar's button of a screen, and then one of its sub-tabs when named. */
  async goTo(screen, sub) {
    await this.page.locator(`.nav-item[data-tab="${screen}"]`).dispatchEvent('click');
    if (sub) await this.page.click(`section.tab.active .sub-item[data-sub="${sub}"]`);
  }

  /** Waits until an element that matches is visible and holds the text or pattern, and returns its locator. */
  async sees(selector, hasText) {
    const element = this.page.locator(selector, { hasText }).filter({ visible: true }).first();
    await element.waitFor().catch(async (error) => {
      const texts = await this.page.locator(selector).allTextContents();
      throw new Error(`${selector} does not show ${hasText}: ${JSON.stringify(texts)}`, { cause: error });
    });
    return element;
  }

  async #newPage() {
    this.page = await this.#context.newPage();
    this.page.on('pageerror', (error) => this.errors.push(error.stack || error.message));
    this.page.on('console', (message) => message.type() === 'error' && this.errors.push(message.text()));
    this.page.on('dialog', (dialog) => {
      this.questions.push(dialog.message());
      const answer = this.#answers.shift() ?? true;
      if (answer === false) return dialog.dismiss();
      return dialog.accept(answer === true ? dialog.defaultValue() : answer);
    });
  }

  async #boot() {
    this.driver = new Driver(this.home, this.#driverOptions);
    await this.page.goto(PAGE_URL);
    await this.page.waitForSelector('body[data-boot]', { state: 'attached' });
    this.errors.push(...(await this.page.locator('.boot-error').allTextContents()));
  }

  #invoke(name, args) {
    this.calls.push({ name, args });
    if (name === 'dialog:message') this.alerts.push(args.message);
    // Null is every shell service's "nothing": dismissed, cancelled, no update.
    const proceed = async () => (name.includes(':') ? null : this.driver.call(name, args));
    return this.#interceptors.has(name) ? this.#interceptors.get(name)(args, proceed) : proceed();
  }
}

/** Runs in the page, before its scripts. */
function watchToasts() {
  const report = (changes) => {
    for (const toast of changes.flatMap((change) => [...change.addedNodes])) {
      window.reportToast(toast.textContent.replace(/\s+/g, ' ').trim());
    }
  };
  document.addEventListener('DOMContentLoaded', () => {
    const host = document.getElementById('toast-host');
    if (host) new MutationObserver(report).observe(host, { childList: true });
  });
}
