// Placing nodes by simulated forces: all repel each other, and edges pull like springs. There is no chance in
// it, so the same graph always gives the same picture.

const ROUNDS = 150;
const SPRING_LENGTH = 80;
const SPRING_STIFFNESS = 0.02;
const DAMPING = 0.6;
const MAX_STEP = 10;
// Keeps two nodes on one spot from dividing by zero.
const EPSILON = 0.01;

export const clamp = (value, low, high) => Math.min(Math.max(value, low), high);

/**
 * The nodes with `x` and `y`, and the edges with their placed `source` and `target`.
 * The nodes start on a circle whose radius is `spread` times the shorter side.
 */
export function layOut(graph, { width, height, margin, spread, repulsion }) {
  const radius = spread * Math.min(width, height);
  const nodes = graph.nodes.map((node, index) => {
    const angle = (2 * Math.PI * index) / graph.nodes.length;
    const [x, y] = [width / 2 + radius * Math.cos(angle), height / 2 + radius * Math.sin(angle)];
    return { ...node, x, y, vx: 0, vy: 0 };
  });
  const placed = new Map(nodes.map((node) => [node.id, node]));
  const edges = graph.edges.map(({ sourceId, targetId, tag }) => ({
    source: placed.get(sourceId),
    target: placed.get(targetId),
    tag,
  }));

  for (let round = 0; round < ROUNDS; round++) {
    repel(nodes, repulsion);
    edges.forEach(pull);
    for (const node of nodes) move(node, width, height, margin);
  }
  return { nodes, edges };
}

function repel(nodes, repulsion) {
  for (let i = 0; i < nodes.length; i++) {
    for (let j = i + 1; j < nodes.length; j++) {
      const dx = nodes[i].x - nodes[j].x;
      const dy = nodes[i].y - nodes[j].y;
      const squared = dx * dx + dy * dy + EPSILON;
      const distance = Math.sqrt(squared);
      push(nodes[i], nodes[j], dx / distance, dy / distance, repulsion / squared);
    }
  }
}

function pull({ source, target }) {
  const dx = target.x - source.x;
  const dy = target.y - source.y;
  const distance = Math.sqrt(dx * dx + dy * dy) + EPSILON;
  push(source, target, dx / distance, dy / distance, (distance - SPRING_LENGTH) * SPRING_STIFFNESS);
}

/** Speeds `a` up along a direction, and `b` against it. */
function push(a, b, directionX, directionY, force) {
  a.vx += directionX * force;
  a.vy += directionY * force;
  b.vx -= directionX * force;
  b.vy -= directionY * force;
}

function move(node, width, height, margin) {
  node.vx *= DAMPING;
  node.vy *= DAMPING;
  node.x = clamp(node.x + clamp(node.vx, -MAX_STEP, MAX_STEP), margin, width - margin);
  node.y = clamp(node.y + clamp(node.vy, -MAX_STEP, MAX_STEP), margin, height - margin);
}
