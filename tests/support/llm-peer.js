// An LLM service on the loopback interface that answers completions from a script.
import { startHttpPeer } from './http-peer.js';

export const TEST_KEY = 'sk-test-0123456789abcdefghijklmn';

const refusal = (status, message) => ({ status, body: { error: { message } } });

const TOOL_CALLS = Symbol('tool calls');

/** An answer in which the model asks for tools, each given as `[name, args]`, in place of a content. */
export const toolCalls = (...calls) => ({ [TOOL_CALLS]: calls });

function messageOf(content) {
  if (!content?.[TOOL_CALLS]) {
    return { role: 'assistant', content: typeof content === 'string' ? content : JSON.stringify(content) };
  }
  const tool_calls = content[TOOL_CALLS].map(([name, args], index) => ({
    id: `call-${index}`,
    type: 'function',
    function: { name, arguments: JSON.stringify(args) },
  }));
  return { role: 'assistant', content: null, tool_calls };
}

function completion(content, { model }) {
  const message = messageOf(content);
  const finish_reason = message.tool_calls ? 'tool_calls' : 'stop';
  const usage = { prompt_tokens: 1, completion_tokens: 1, total_tokens: 2 };
  return { body: { model, choices: [{ message, finish_reason }], usage } };
}

export class LlmPeer {
  models = ['gpt-4.1', 'gpt-4o', 'gpt-4o-mini'];
  /** Keys that the service answers with 401. */
  rejectedKeys = [];
  /** The bodies of the completion requests so far. */
  completions = [];

  #http;
  #script = [];
  #standing = () => refusal(500, 'the test scripted no answer');

  static async start() {
    const peer = new LlmPeer();
    peer.#http = await startHttpPeer((request) => peer.#respond(request));
    return peer;
  }

  get url() {
    return `${this.#http.url}/v1`;
  }

  /** The `llm` section of a configuration that uses this peer; `connected` supplies the administrator's key. */
  config({ connected = true } = {}) {
    return {
      provider: 'openai',
      allowedProviders: ['velmont', 'openai', 'openrouter'],
      allowUserKey: true,
      defaultModels: { openai: 'gpt-4o-mini' },
      systemKeys: connected ? { openai: TEST_KEY } : {},
      openai: { baseUrl: this.url },
    };
  }

  /** Queues one answer for each content: a text, a value that the model writes as JSON, or `toolCalls`. */
  answer(...contents) {
    for (const content of contents) this.#script.push((request) => completion(content, request));
  }

  /** Queues an answer that is held back until the returned function is called with its content. */
  answerLater() {
    let release;
    const content = new Promise((resolve) => (release = resolve));
    this.#script.push(async (request) => completion(await content, request));
    return release;
  }

  /** Answers with `contentFor(requestBody)` whenever nothing is queued. */
  answerAlways(contentFor) {
    this.#standing = async (request) => completion(await contentFor(request), request);
  }

  /** Queues a failure. */
  fail(status, message = 'scripted failure') {
    this.#script.push(() => refusal(status, message));
  }

  close() {
    this.#http.close();
  }

  #respond({ path, headers, body }) {
    if (this.rejectedKeys.some((key) => headers.authorization === `Bearer ${key}`)) {
      return refusal(401, 'Incorrect API key provided');
    }
    if (path.endsWith('/models')) return { body: { data: this.models.map((id) => ({ id })) } };
    const request = JSON.parse(body);
    this.completions.push(request);
    return (this.#script.shift() ?? this.#standing)(request);
  }
}
