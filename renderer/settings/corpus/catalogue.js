// The shared knowledge packs on offer, and how each stands on this computer.

/** Resolves with `{pack, install, state}` for each pack; the state is "new", "outdated" or "installed". */
export async function loadCatalogue() {
  const { knowledgePacks } = window.api;
  const [{ packs }, installs] = await Promise.all([
    knowledgePacks.list(),
    knowledgePacks.installs().catch(() => []),
  ]);
  return (packs ?? []).map((pack) => {
    const install = installs.find((record) => record.packId === pack.id);
    if (!install) return { pack, state: 'new' };
    return { pack, install, state: install.sourceUpdatedAt === editionOf(pack) ? 'installed' : 'outdated' };
  });
}

/** What an install record keeps to recognise a newer edition. */
export const editionOf = (pack) => pack.updatedAt || '';
