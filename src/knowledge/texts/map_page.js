/* global DATA */
const KIND_COLOR = {
  person: '#f472b6',
  company: '#60a5fa',
  product: '#34d399',
  spec: '#a78bfa',
  term: '#fbbf24',
  price: '#fb7185',
  delivery: '#fdba74',
  payment: '#facc15',
  material: '#22d3ee',
  process: '#c084fc',
  location: '#4ade80',
  concept: '#818cf8',
  event: '#f87171',
  other: '#94a3b8',
};

// The layout compares every pair of nodes in every round, so only the best-connected ones are drawn.
const CAP = 250;
const ROUNDS = 200;

const viz = document.getElementById('viz');
const W = window.innerWidth;
const H = viz.clientHeight;

const clamp = (value, low, high) => Math.max(low, Math.min(high, value));

function bestConnected() {
  const degrees = new Map();
  for (const edge of DATA.edges) {
    for (const id of [edge.sourceId, edge.targetId]) degrees.set(id, (degrees.get(id) ?? 0) + 1);
  }
  return DATA.nodes
    .map((node) => ({
      id: node?.id,
      label: String(node?.label ?? ''),
      kind: node?.kind,
      degree: degrees.get(node?.id) ?? 0,
    }))
    .sort((a, b) => b.degree - a.degree)
    .slice(0, CAP);
}

function edgesBetween(nodes) {
  const byId = new Map(nodes.map((node) => [node.id, node]));
  return DATA.edges
    .map(({ sourceId, targetId, relation, tag }) => ({
      source: byId.get(sourceId),
      target: byId.get(targetId),
      relation,
      tag,
    }))
    .filter((edge) => edge.source && edge.target);
}

function placeOnCircle(nodes) {
  const radius = 0.42 * Math.min(W, H);
  nodes.forEach((node, i) => {
    const angle = (2 * Math.PI * i) / nodes.length;
    Object.assign(node, {
      x: W / 2 + radius * Math.cos(angle),
      y: H / 2 + radius * Math.sin(angle),
      vx: 0,
      vy: 0,
    });
  });
}

function push(a, b, fx, fy) {
  a.vx += fx;
  a.vy += fy;
  b.vx -= fx;
  b.vy -= fy;
}

function repel(a, b) {
  const dx = a.x - b.x;
  const dy = a.y - b.y;
  const squared = dx * dx + dy * dy + 0.01;
  const distance = Math.sqrt(squared);
  const force = 1000 / squared;
  push(a, b, (dx / distance) * force, (dy / distance) * force);
}

function attract({ source, target }) {
  const dx = target.x - source.x;
  const dy = target.y - source.y;
  const distance = Math.sqrt(dx * dx + dy * dy) + 0.01;
  const force = (distance - 90) * 0.02;
  push(source, target, (dx / distance) * force, (dy / distance) * force);
}

function move(node) {
  node.vx *= 0.6;
  node.vy *= 0.6;
  node.x = clamp(node.x + clamp(node.vx, -10, 10), 30, W - 30);
  node.y = clamp(node.y + clamp(node.vy, -10, 10), 60, H - 30);
}

function layOut(nodes, edges) {
  placeOnCircle(nodes);
  for (let round = 0; round < ROUNDS; round++) {
    for (let i = 0; i < nodes.length; i++) {
      for (let j = i + 1; j < nodes.length; j++) repel(nodes[i], nodes[j]);
    }
    edges.forEach(attract);
    nodes.forEach(move);
  }
}

// Labels come from documents and web pages. Both builders append a string as text, never as markup.
function shape(name, attributes, ...children) {
  const made = document.createElementNS('http://www.w3.org/2000/svg', name);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
  made.append(...children);
  return made;
}

function element(name, className, ...children) {
  const made = Object.assign(document.createElement(name), { className });
  made.append(...children);
  return made;
}

function relationLine(arrow, { relation, tag }, other) {
  return element(
    'div',
    'ed',
    `${arrow} `,
    element('span', 'rel', relation || '?'),
    ` ${other.label || '?'} `,
    element('span', 'tag', tag ?? ''),
  );
}

function showInfo(node, edges) {
  const info = document.getElementById('info');
  info.replaceChildren(element('div', 'lb', node.label), element('div', 'kd', node.kind ?? ''));
  for (const edge of edges) if (edge.source === node) info.append(relationLine('→', edge, edge.target));
  for (const edge of edges) if (edge.target === node) info.append(relationLine('←', edge, edge.source));
  info.hidden = false;
}

function edgeShape({ source, target, tag }) {
  const stroke =
    tag === 'INFERRED'
      ? { stroke: '#64748b', 'stroke-width': 1, 'stroke-dasharray': '3,3' }
      : { stroke: '#475569', 'stroke-width': 1.5 };
  return shape('line', { x1: source.x, y1: source.y, x2: target.x, y2: target.y, ...stroke });
}

function nodeShape(node, edges) {
  const r = Math.min(18, 5 + 2.5 * Math.sqrt(node.degree || 1));
  const fill = Object.hasOwn(KIND_COLOR, node.kind) ? KIND_COLOR[node.kind] : KIND_COLOR.other;
  const group = shape(
    'g',
    {},
    shape('circle', { cx: node.x, cy: node.y, r, fill, stroke: '#0f172a' }),
    shape(
      'text',
      { x: node.x + r + 3, y: node.y + 4, fill: '#e2e8f0', 'font-size': 10 },
      node.label.slice(0, 24),
    ),
  );
  group.addEventListener('click', () => showInfo(node, edges));
  return group;
}

function draw() {
  const nodes = bestConnected();
  const edges = edgesBetween(nodes);
  layOut(nodes, edges);
  const drawing = shape('svg', { width: '100%', height: H, viewBox: `0 0 ${W} ${H}` });
  for (const edge of edges) drawing.append(edgeShape(edge));
  for (const node of nodes) drawing.append(nodeShape(node, edges));
  viz.append(drawing);
}

document.getElementById('stat').textContent =
  `키워드 ${DATA.nodes.length} · 연결 ${DATA.edges.length} · scope: ${DATA.scope || '전체'}`;
document.getElementById('gen').textContent = `생성: ${new Date(DATA.generatedAt).toLocaleString()}`;
draw();
