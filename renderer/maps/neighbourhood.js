// A keyword among its neighbours: the best connected first, a page at a time, drawn on rings around it where
// none covers another, with the list of its relations below.
import { delegate, delegateBusyClick } from '../shared/dom.js';
import { html, render } from '../shared/html.js';
import { colourOf, kindOf } from './kinds.js';
import { RING_LOOK as LOOK, ringPlaces } from './rings.js';

export const NEIGHBOURS_PAGE = 24;

/** The arrow of a relation of the keyword: away from it, or towards it. */
export const arrowOf = ({ outgoing }) => (outgoing ? '─→' : '←─');

/**
 * Shows a keyword in `host`: the `frame` of its node, with its neighbours, as soon as the graph answers, and
 * the model's explanation when that comes. The frame holds a `.km-explanation` and a `.km-neighbours-host`.
 *   load, rowMarkup, onFollow   as for Neighbourhood
 *   explain(label)              the answer of `graph_explain`
 *   failure(error)              the markup that says what failed
 *   isLatest()                  whether the host still shows this keyword
 */
export async function showKeyword(host, label, { explain, frame, failure, isLatest, ...options }) {
  const explanation = explain(label).then(({ explanation: text }) => text?.trim() ?? '', failure);
  let page;
  try {
    page = await options.load(label, 0);
  } catch (error) {
    if (isLatest()) render(host, failure(error));
    return;
  }
  if (!isLatest()) return;
  render(host, frame(page.node ?? {}));
  new Neighbourhood({ host: host.querySelector('.km-neighbours-host'), ...options }).draw(label, page);
  const text = await explanation;
  if (isLatest()) render(host.querySelector('.km-explanation'), text);
}

export class Neighbourhood {
  #host;
  #options;
  #shown = { label: null, offset: 0 };

  /**
   *   load(label, offset)    a page of the keyword's relations, as the command `graph_neighbours` answers
   *   rowMarkup(relation)    one relation of the list, with a `.km-keyword` button for its other end
   *   onFollow(label)        for a click on a neighbour, in the picture or in the list
   */
  constructor({ host, ...options }) {
    this.#host = host;
    this.#options = options;
    delegate(host, 'click', '.km-keyword, .km-neighbour', (element) =>
      options.onFollow(element.dataset.label),
    );
    delegateBusyClick(host, '[data-neighbours]', ({ dataset }) =>
      this.show(this.#shown.label, this.#shown.offset + Number(dataset.neighbours) * NEIGHBOURS_PAGE),
    );
  }

  /** The keyword's page of neighbours that begins at `offset`. */
  async show(label, offset) {
    const ticket = (this.#shown = { label, offset });
    const page = await this.#options.load(label, offset);
    if (ticket === this.#shown) this.draw(label, page);
  }

  /** A page that was already loaded. */
  draw(label, page) {
    this.#shown = { label, offset: page.offset };
    render(this.#host, this.#markup(page));
  }

  #markup({ node, relations, total, offset }) {
    if (total === 0) return html`<p class="hint">연결된 키워드 없음</p>`;
    const last = offset + relations.length;
    const pager =
      total > relations.length &&
      html`<div class="row km-neighbours-pager">
        <button class="small" data-neighbours="-1" ${offset === 0 && 'disabled'}>◀ 이전</button>
        <span class="hint grow">연결 ${total}개 중 ${offset + 1}–${last}</span>
        <button class="small" data-neighbours="1" ${last >= total && 'disabled'}>다음 ▶</button>
      </div>`;
    return html`${pictureMarkup(node, relations)}${pager}
      <div class="km-neighbours-list">${relations.map(this.#options.rowMarkup)}</div>`;
  }
}

function pictureMarkup(node, relations) {
  const { places, extent } = ringPlaces(relations.length);
  const { centreRadius, radius, captionLength } = LOOK;
  // Lines first, so that no line crosses a circle.
  const lines = relations.map(({ tag }, index) => {
    const { x, y } = places[index];
    return html`<line x1="0" y1="0" x2="${x}" y2="${y}" class="${tag === 'INFERRED' && 'inferred'}" />`;
  });
  const neighbours = relations.map(({ otherLabel: label, otherKind }, index) => {
    const { x, y } = places[index];
    return html`<g class="km-neighbour" data-label="${label}" tabindex="0" role="button" aria-label="${label}">
      <title>${label}</title>
      <circle cx="${x}" cy="${y}" r="${radius}" fill="${colourOf(otherKind)}" />
      <text x="${x}" y="${y + radius + 11}" text-anchor="middle">${label.slice(0, captionLength)}</text>
    </g>`;
  });
  const size = 2 * extent;
  return html`<svg class="km-neighbours" viewBox="${-extent} ${-extent} ${size} ${size}" role="group"
      aria-label="${node.label} 주변 키워드">
    ${lines}${neighbours}
    <circle cx="0" cy="0" r="${centreRadius}" fill="${colourOf(kindOf(node))}" />
  </svg>`;
}
