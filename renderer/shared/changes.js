// How screens keep each other up to date without importing each other: the one that changed something
// announces the topic, and every screen that shows it has subscribed with its own refresh.
import { createListeners } from './listeners.js';

const TOPICS = new Set([
  'quotations', // saved, edited, trashed, archived or restored
  'customers',
  'sampleData', // inserted again or removed, which touches every collection
  'providers', // the active LLM provider or a credential
  'knowledge', // document folders, packs or the graph
]);

const listeners = createListeners();

function checked(topic) {
  if (!TOPICS.has(topic)) throw new Error(`unknown topic: ${topic}`);
  return topic;
}

export function onChange(topic, refresh) {
  listeners.add(checked(topic), refresh);
}

/** Resolves when every subscriber has refreshed. */
export const announceChange = (topic) => listeners.run(checked(topic));
