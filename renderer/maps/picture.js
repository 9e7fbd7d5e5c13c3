// The graph as a picture: its best-connected keywords as circles, sized by degree and coloured by kind.
import { all, on, onActivate } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { colourOf, kindOf } from './kinds.js';
import { HUB_COUNT, LABEL_DROP, LABEL_GAP, LABEL_SIZE, labelSizeAt, placeLabels } from './labels.js';
import { layOut } from './layout.js';
import { byDegree, edgesAmong } from './subgraph.js';
import { Viewport } from './viewport.js';

export const MAX_NODES = 120;
const RADIUS_GROWTH = 2.5;

/** The look of the knowledge-map screen, which is dark in both themes. */
export const SCREEN_LOOK = {
  minWidth: 600,
  height: 500,
  forces: { margin: 20, spread: 0.42, repulsion: 800 },
  maxZoom: 5,
  radius: { base: 5, max: 18 },
  outlineWidth: 1,
  captionLength: 24,
  edgeColours: { stated: '#475569', inferred: '#64748b' },
};

/** The look of the maps inside other screens. */
export const AREA_LOOK = {
  minWidth: 500,
  height: 480,
  forces: { margin: 24, spread: 0.4, repulsion: 900 },
  maxZoom: 6,
  radius: { base: 6, max: 20 },
  outlineWidth: 1.5,
  captionLength: 20,
  edgeColours: { stated: '#374151', inferred: '#4b5563' },
};

const nextFrame = () => new Promise(requestAnimationFrame);

/**
 * What `loading` gives, once a frame has passed as well: a host that has only just been shown has no width
 * before it. The two wait side by side, so that the frame costs nothing beside a load that takes longer.
 */
export async function withFrame(loading) {
  const [loaded] = await Promise.all([loading, nextFrame()]);
  return loaded;
}

export class Picture {
  #host;
  #look;
  #viewport;
  #nodes = [];
  #size = {};

  /** `onPick(label)` is called for a click on a keyword; for `controls` see Viewport. */
  constructor({ host, controls, look, onPick }) {
    this.#host = host;
    this.#look = look;
    const onZoom = (zoom) => this.#fitLabels(zoom);
    this.#viewport = new Viewport({ host, controls, maxZoom: look.maxZoom, onZoom });
    onActivate(host, '.km-node', (group) => this.#viewport.suppressesClicks || onPick(group.dataset.label));
    for (const type of ['mouseover', 'mouseleave', 'focusin', 'focusout']) {
      on(host, type, () => this.#raiseLabels());
    }
  }

  /** Draws keywords with their `degree`, and the facts among them. */
  draw(graph) {
    const look = this.#look;
    const size = { width: Math.max(this.#host.clientWidth, look.minWidth), height: look.height };
    const shown = byDegree(graph.nodes)
      .slice(0, MAX_NODES)
      .map((node) => ({
        ...node,
        radius: radiusOf(node, look),
        caption: node.label.slice(0, look.captionLength),
      }));
    const { nodes, edges } = layOut(
      { nodes: shown, edges: edgesAmong(shown, graph.edges) },
      { ...size, ...look.forces },
    );
    this.#nodes = nodes;
    this.#size = size;
    render(
      this.#host,
      html`<svg class="km-picture" width="100%" height="${size.height}" preserveAspectRatio="xMidYMid meet"
        role="group" aria-label="지식맵">
        ${edges.map((edge) => edgeMarkup(edge, look))}${nodes.map((node) => nodeMarkup(node, look))}
        <g class="km-raised" aria-hidden="true"></g>
      </svg>`,
    );
    this.#viewport.attach(this.#host.firstElementChild, size);
  }

  /** Marks that keyword, if it is drawn, and no other. */
  select(label) {
    for (const group of this.#groups()) group.classList.toggle('selected', group.dataset.label === label);
    this.#raiseLabels();
  }

  centreOn(label) {
    const group = this.#groups().find(({ dataset }) => dataset.label === label);
    if (group) this.#viewport.centreOn({ x: Number(group.dataset.x), y: Number(group.dataset.y) });
  }

  #groups() {
    return all('.km-node', this.#host);
  }

  #fitLabels(zoom) {
    const size = labelSizeAt(zoom);
    const places = placeLabels(this.#nodes, size, this.#size);
    this.#groups().forEach((group, index) => {
      const { dx, dy, fits } = places[index];
      group.classList.toggle('crowded', !fits);
      for (const [name, value] of Object.entries({ dx, dy, 'font-size': size })) {
        group.lastElementChild.setAttribute(name, value);
      }
    });
    this.#raiseLabels();
  }

  /** SVG paints in document order, so the labels that nothing may cover are repeated at its end. */
  #raiseLabels() {
    const hubs = this.#groups()
      .slice(0, HUB_COUNT)
      .filter((group) => !group.matches('.crowded'));
    const pointedAt = all('.km-node:is(:hover, :focus-visible, .selected)', this.#host);
    const labels = [...hubs, ...pointedAt].map((group) => group.lastElementChild.cloneNode(true));
    this.#host.querySelector('.km-raised')?.replaceChildren(...labels);
  }
}

const radiusOf = ({ degree }, { radius }) =>
  Math.min(radius.max, radius.base + RADIUS_GROWTH * Math.sqrt(degree || 1));

function edgeMarkup({ source, target, tag }, { edgeColours }) {
  const stroke =
    tag === 'INFERRED'
      ? html`stroke="${edgeColours.inferred}" stroke-width="1" stroke-dasharray="3,3"`
      : html`stroke="${edgeColours.stated}" stroke-width="1.5"`;
  return html`<line x1="${source.x}" y1="${source.y}" x2="${target.x}" y2="${target.y}" ${stroke} />`;
}

function nodeMarkup(node, { outlineWidth }) {
  const { label, caption, x, y, radius } = node;
  return html`<g class="km-node" data-label="${label}" data-x="${x}" data-y="${y}"
    tabindex="0" role="button" aria-label="${label}">
    <circle cx="${x}" cy="${y}" r="${radius}" fill="${colourOf(kindOf(node))}"
      stroke="#0f172a" stroke-width="${outlineWidth}" />
    <text x="${x + radius + LABEL_GAP}" y="${y + LABEL_DROP}" font-size="${LABEL_SIZE}">${caption}</text>
  </g>`;
}
