// Cutting a part out of the graph.

/**
 * The edges that join two of the nodes, each fact once. The graph keeps an edge for every extraction that
 * found a fact, such as one for each version of a quotation; two edges state the same fact when their ends
 * carry the same labels and their relations are the same, as the backend counts them too.
 */
export function edgesAmong(nodes, edges) {
  const labels = new Map();
  for (const { id, label } of nodes) if (!labels.has(id)) labels.set(id, String(label ?? ''));
  const facts = new Set();
  return edges.filter(({ sourceId, targetId, relation }) => {
    if (!labels.has(sourceId) || !labels.has(targetId)) return false;
    const fact = JSON.stringify([labels.get(sourceId), String(relation ?? ''), labels.get(targetId)]);
    return !facts.has(fact) && Boolean(facts.add(fact));
  });
}

/** The best connected first, equal ones in their given order. */
export const byDegree = (nodes) => [...nodes].sort((a, b) => b.degree - a.degree);

/** The relations of an explanation's `raw` part, each with the `arrow` that shows its direction. */
export function relationsOf(raw) {
  const pointing = (relations, arrow) => (relations ?? []).map((relation) => ({ ...relation, arrow }));
  return [...pointing(raw?.outgoing, '─→'), ...pointing(raw?.incoming, '←─')];
}
