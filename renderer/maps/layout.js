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
  const count = graph.nodes.length;
  // The moving figures in arrays of their own: kept on the nodes, each step would make a new number.
  const [x, y, vx, vy] = Array.from({ length: 4 }, () => new Float64Array(count));
  graph.nodes.forEach((_, index) => {
    const angle = (2 * Math.PI * index) / count;
    x[index] = width / 2 + radius * Math.cos(angle);
    y[index] = height / 2 + radius * Math.sin(angle);
  });
  const indexOf = new Map(graph.nodes.map((node, index) => [node.id, index]));
  const springs = graph.edges.map(({ sourceId, targetId }) => [indexOf.get(sourceId), indexOf.get(targetId)]);

  /** Speeds `a` up along a direction, and `b` against it. */
  const push = (a, b, directionX, directionY, force) => {
    vx[a] += directionX * force;
    vy[a] += directionY * force;
    vx[b] -= directionX * force;
    vy[b] -= directionY * force;
  };
  for (let round = 0; round < ROUNDS; round++) {
    // All repel each other.
    for (let i = 0; i < count; i++) {
      for (let j = i + 1; j < count; j++) {
        const dx = x[i] - x[j];
        const dy = y[i] - y[j];
        const squared = dx * dx + dy * dy + EPSILON;
        const distance = Math.sqrt(squared);
        const force = repulsion / squared;
        const forceX = (dx / distance) * force;
        const forceY = (dy / distance) * force;
        vx[i] += forceX;
        vy[i] += forceY;
        vx[j] -= forceX;
        vy[j] -= forceY;
      }
    }
    // Edges pull like springs.
    for (const [source, target] of springs) {
      const dx = x[target] - x[source];
      const dy = y[target] - y[source];
      const distance = Math.sqrt(dx * dx + dy * dy) + EPSILON;
      push(source, target, dx / distance, dy / distance, (distance - SPRING_LENGTH) * SPRING_STIFFNESS);
    }
    for (let index = 0; index < count; index++) {
      vx[index] *= DAMPING;
      vy[index] *= DAMPING;
      x[index] = clamp(x[index] + clamp(vx[index], -MAX_STEP, MAX_STEP), margin, width - margin);
      y[index] = clamp(y[index] + clamp(vy[index], -MAX_STEP, MAX_STEP), margin, height - margin);
    }
  }
  const nodes = graph.nodes.map((node, index) => ({
    ...node,
    x: x[index],
    y: y[index],
    vx: vx[index],
    vy: vy[index],
  }));
  const edges = graph.edges.map(({ tag }, index) => ({
    source: nodes[springs[index][0]],
    target: nodes[springs[index][1]],
    tag,
  }));
  return { nodes, edges };
}
