// The markup of one wiki section.
import { html, joined } from '../shared/html.js';
import { markOf } from './kinds.js';
import { attributeForm, splitAtLinks } from './wiki-links.js';

export const articleIdOf = (label) => `km-wiki-${attributeForm(label)}`;

export function articleMarkup(section) {
  const { label, kind, degree, explanation, outgoing, incoming, _failed } = section;
  const related = [...outgoing, ...incoming].map(({ otherLabel }) => otherLabel ?? '');
  const paragraphs = explanation.trim().split(/\n\s*\n/);
  return html`<article id="${articleIdOf(label)}" class="km-wiki-section" data-title="${label}">
    <h3>
      ${markOf(kind)} ${label} <span class="pill">${degree || related.length} 연결</span>
      ${_failed && html`<span class="pill tone-advice">⚠ 재시도 필요</span>`}
    </h3>
    ${paragraphs.map((paragraph) => paragraphMarkup(paragraph, related))}
    ${relationsMarkup('→', '연관', outgoing, section.outgoingTotal)}
    ${relationsMarkup('←', '참조', incoming, section.incomingTotal)}
  </article>`;
}

const link = (label) =>
  html`<a href="#" class="km-wiki-link" data-label="${attributeForm(label)}">${label}</a>`;

function paragraphMarkup(text, related) {
  const parts = splitAtLinks(text, related).map((part) =>
    typeof part === 'string' ? joined(part.split('\n'), html`<br />`) : link(part.label),
  );
  return html`<p>${parts}</p>`;
}

/** A keyword with thousands of relations lists the most telling, and says of how many. */
function relationsMarkup(arrow, name, relations, total = relations.length) {
  const entry = ({ otherLabel, relation }) =>
    otherLabel
      ? html`<span>${link(otherLabel)}${relation && ` (${relation})`}</span>`
      : html`<i title="${name} 노드 정보 누락">⚠ ${relation || '?'}</i>`;
  const entries = joined(relations.map(entry), ' · ');
  return (
    relations.length > 0 &&
    html`<div class="km-wiki-relations">
      <b>${arrow} ${name} (${relations.length < total ? `${relations.length} / ${total}` : total}):</b> ${entries}
    </div>`
  );
}
