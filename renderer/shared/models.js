const MODEL_KEYS = { openrouter: 'openrouterModel', velmont: 'velmontModel' };

/** The user-state key under which the chosen model of a provider is kept. */
export const modelKeyOf = (providerId) => MODEL_KEYS[providerId] ?? 'openaiModel';
