// Cutting a part out of the graph.

export function edgesAmong(nodes, edges) {
  const ids = new Set(nodes.map((node) => node.id));
  return edges.filter((edge) => ids.has(edge.sourceId) && ids.has(edge.targetId));
}

/** The nodes, each with its `degree`, and those of the edges that join two of them. */
export function subgraphOf(nodes, allEdges) {
  const edges = edgesAmong(nodes, allEdges);
  const degrees = new Map();
  for (const id of edges.flatMap((edge) => [edge.sourceId, edge.targetId])) {
    degrees.set(id, (degrees.get(id) ?? 0) + 1);
  }
  const described = (node) => ({
    ...node,
    label: String(node.label ?? ''),
    degree: degrees.get(node.id) ?? 0,
  });
  return { nodes: nodes.map(described), edges };
}

/** The best connected first, equal ones in their given order. */
export const byDegree = (nodes) => [...nodes].sort((a, b) => b.degree - a.degree);

/** The relations of an explanation's `raw` part, each with the `arrow` that shows its direction. */
export function relationsOf(raw) {
  const pointing = (relations, arrow) => (relations ?? []).map((relation) => ({ ...relation, arrow }));
  return [...pointing(raw?.outgoing, '─→'), ...pointing(raw?.incoming, '←─')];
}
