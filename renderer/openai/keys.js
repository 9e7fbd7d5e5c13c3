// Telling API keys apart. OpenRouter's prefix begins with OpenAI's, and one's key must never go to the other.

export const hasOpenAIPrefix = (key) => /^sk-/i.test(key);

export const hasOpenRouterPrefix = (key) => /^sk-or-/i.test(key);

/** The OpenAI key on the clipboard, or null. */
export async function pickOpenAIKey() {
  const { ok, key } = await window.api.llm.authFlow.pickFromClipboard();
  return ok && !hasOpenRouterPrefix(key) ? key : null;
}
