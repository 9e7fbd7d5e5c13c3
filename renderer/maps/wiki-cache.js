// The last wiki of an area, kept while the window is open: it cost one request to the model per keyword.
import { sessionCache } from '../shared/storage.js';

const isSection = (section) =>
  [section?.label, section?.explanation].every((text) => typeof text === 'string') &&
  [section.outgoing, section.incoming].every(Array.isArray);

/** The version names the inputs that the sections were made from; `next` is the offset of the next page. */
export function createWikiCache({ sectionsKey, versionKey }) {
  const clear = () => [versionKey, sectionsKey].forEach(sessionCache.remove);
  return {
    clear,
    read(version) {
      const kept = sessionCache.get(versionKey) === version && sessionCache.getJson(sectionsKey);
      const { sections, next } = kept || {};
      return Array.isArray(sections) && sections.every(isSection) && Number.isInteger(next)
        ? { sections, next }
        : null;
    },
    write(version, { sections, next }) {
      // Were the sections refused for their size, the new version would otherwise name the old ones.
      clear();
      sessionCache.setJson(sectionsKey, { sections, next });
      sessionCache.set(versionKey, version);
    },
  };
}
