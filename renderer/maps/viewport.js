// Zoom and pan of one picture. They outlast the SVG, which every drawing replaces.
import { delegate, on, onClick, setText } from '../shared/dom.js';
import { clamp } from './layout.js';

const MIN_ZOOM = 0.3;
const BUTTON_STEP = 1.25;
const WHEEL_STEP = 1.15;
const DRAG_THRESHOLD = 5;
const CLICK_PAUSE_MS = 100;

/** The one drag that a mouse can have, as `{move, end}`. It goes on outside the picture. */
let drag = null;
on(window, 'mousemove', (event) => drag?.move(event));
on(window, 'mouseup', () => {
  drag?.end();
  drag = null;
});

export class Viewport {
  /** True just after a drag, whose release is no click. */
  suppressesClicks = false;

  #svg = null;
  #size = { width: 0, height: 0 };
  #zoom = 1;
  #pan = { x: 0, y: 0 };
  #options;

  /** `controls` holds the buttons `zoomIn`, `zoomOut` and `reset`, and the `level`. */
  constructor(options) {
    const { host, controls } = (this.#options = options);
    onClick(controls.zoomIn, () => this.#zoomBy(BUTTON_STEP));
    onClick(controls.zoomOut, () => this.#zoomBy(1 / BUTTON_STEP));
    onClick(controls.reset, () => this.#show(1, { x: 0, y: 0 }));
    delegate(host, 'wheel', 'svg', (_, event) => this.#turnWheel(event));
    delegate(host, 'mousedown', 'svg', (_, event) => event.button === 0 && this.#startDrag(event));
  }

  attach(svg, size) {
    this.#svg = svg;
    this.#size = size;
    this.#show(this.#zoom, this.#pan);
  }

  centreOn({ x, y }) {
    const { width, height } = this.#size;
    this.#panTo({ x: x - width / (2 * this.#zoom), y: y - height / (2 * this.#zoom) });
  }

  #show(zoom, pan) {
    this.#zoom = zoom;
    this.#panTo(pan);
    setText(this.#options.controls.level, `${Math.round(zoom * 100)}%`);
    this.#options.onZoom(zoom);
  }

  #panTo(pan) {
    this.#pan = pan;
    const { width, height } = this.#size;
    this.#svg?.setAttribute('viewBox', `${pan.x} ${pan.y} ${width / this.#zoom} ${height / this.#zoom}`);
  }

  /** The anchor, a point of the picture, stays where it is on the screen. */
  #zoomBy(factor, anchor = this.#pan) {
    const zoom = clamp(this.#zoom * factor, MIN_ZOOM, this.#options.maxZoom);
    const towards = (axis) => anchor[axis] - ((anchor[axis] - this.#pan[axis]) * this.#zoom) / zoom;
    this.#show(zoom, { x: towards('x'), y: towards('y') });
  }

  #turnWheel(event) {
    event.preventDefault();
    const toScreen = this.#svg.getScreenCTM();
    const anchor = toScreen
      ? new DOMPoint(event.clientX, event.clientY).matrixTransform(toScreen.inverse())
      : { x: this.#size.width / 2, y: this.#size.height / 2 };
    this.#zoomBy(event.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP, anchor);
  }

  #startDrag(start) {
    const [svg, origin] = [this.#svg, this.#pan];
    const scale = svg.getScreenCTM()?.a || 1;
    let moved = false;
    svg.classList.add('dragging');
    drag = {
      move: ({ clientX, clientY }) => {
        const [dx, dy] = [clientX - start.clientX, clientY - start.clientY];
        moved ||= Math.abs(dx) + Math.abs(dy) > DRAG_THRESHOLD;
        if (moved) this.#panTo({ x: origin.x - dx / scale, y: origin.y - dy / scale });
      },
      end: () => {
        svg.classList.remove('dragging');
        if (!moved) return;
        this.suppressesClicks = true;
        setTimeout(() => (this.suppressesClicks = false), CLICK_PAUSE_MS);
      },
    };
  }
}
