// The knowledge graph of a company that indexed a few thousand documents, the same in every run:
// `writeGraph(home, 50_000)`. As a real build leaves it, each chunk gives about 2.6 keywords and 9 relations;
// most keywords are named once or twice, and a few, the company's own name, its main products, are named by
// thousands of relations.
import fs from 'node:fs';

const KEYWORDS_PER_CHUNK = 2.58;
const RELATIONS_PER_CHUNK = 9;
/** Of the relations, those that end at a keyword chosen by its rank: the rest end anywhere. */
const RANKED_SHARE = 0.15;
const KINDS =
  'person company product spec term price delivery payment material process location concept event other'.split(
    ' ',
  );
const SYLLABLES =
  '가나다라마바사아자차카타파하강남동서북한빛누리새솔미래대성푸른온길금은철판형압재단접착코팅박스'.split('');
const ENGLISH =
  'Steel Carton Label Offset Laser Matte Gloss Kraft Box Film Ink Press Die Cut Foil Pack Roll Sheet'.split(
    ' ',
  );
const SUFFIXES = ['', ' 가공', ' 규격', ' 단가', ' 납기', ' 공정', ' 재료', ' 견적', ' 샘플', ' 인쇄'];
const RELATIONS = [
  '주문',
  '담당',
  '사용 재료',
  '필요 공정',
  '납품처',
  '적용 조건',
  '포함',
  '가격',
  'uses',
  'supplies',
];

/** The same numbers in every run. */
function randomOf(seed) {
  let state = seed;
  return () => (state = (state * 48271) % 2147483647) / 2147483647;
}

/** A label such as "한빛누리 가공" or "Matte Foil 규격": two to four syllables, or English words. */
function labelOf(index, random) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  const word =
    index % 3 === 0
      ? `${pick(ENGLISH)} ${pick(ENGLISH)}`
      : Array.from({ length: 2 + (index % 3) }, () => pick(SYLLABLES)).join('');
  return `${word}${pick(SUFFIXES)} ${index.toString(36)}`;
}

const scopesOf = (index) =>
  index % 20 === 0 ? ['public'] : index % 10 === 0 ? ['internal', `customer:c${index % 50}`] : ['internal'];

/** Writes the two collections as a build would have left them, and answers their sizes. */
export function writeGraph(home, chunks) {
  const random = randomOf(11);
  const nodeCount = Math.round(chunks * KEYWORDS_PER_CHUNK);
  const edgeCount = chunks * RELATIONS_PER_CHUNK;
  const id = (index) => `n-${index}`;
  const nodes = Array.from({ length: nodeCount }, (_, index) => ({
    id: id(index),
    label: labelOf(index, random),
    kind: KINDS[Math.floor(random() ** 2 * KINDS.length)],
    aliases: [],
    chunkIds: [`chunk-${Math.floor(index / KEYWORDS_PER_CHUNK)}`],
    scopes: scopesOf(index),
    createdAt: '2026-11-02T09:00:00+00:00',
    updatedAt: '2026-11-02T09:00:00+00:00',
  }));
  // A rank of r is drawn with a chance that falls as one over r, as the words of a language are.
  const ranked = () => Math.min(nodeCount - 1, Math.floor(Math.exp(random() * Math.log(nodeCount))) - 1);
  const edges = Array.from({ length: edgeCount }, (_, index) => {
    const chunk = Math.floor(index / RELATIONS_PER_CHUNK);
    const source = Math.min(nodeCount - 1, Math.floor(chunk * KEYWORDS_PER_CHUNK + random() * 3));
    const target = random() < RANKED_SHARE ? ranked() : Math.floor(random() * nodeCount);
    return {
      id: `e-${index}`,
      sourceId: id(source),
      targetId: id(target),
      relation: RELATIONS[index % RELATIONS.length],
      tag: index % 4 === 0 ? 'INFERRED' : 'EXTRACTED',
      confidence: 0.9,
      chunkId: `chunk-${chunk}`,
      scopes: scopesOf(source),
      createdAt: '2026-11-02T09:00:00+00:00',
      updatedAt: '2026-11-02T09:00:00+00:00',
    };
  });
  home.writeCollection('corpusGraphNodes', nodes);
  // One string of all the edges would pass the largest that the engine makes.
  const file = home.collectionFile('corpusGraphEdges');
  const out = fs.openSync(file, 'w');
  fs.writeSync(out, '[');
  for (let from = 0; from < edges.length; from += 50_000) {
    const part = JSON.stringify(edges.slice(from, from + 50_000)).slice(1, -1);
    fs.writeSync(out, `${from > 0 ? ',' : ''}${part}`);
  }
  fs.writeSync(out, ']');
  fs.closeSync(out);
  const bytes = fs.statSync(file).size + fs.statSync(home.collectionFile('corpusGraphNodes')).size;
  return { nodes: nodeCount, edges: edgeCount, megabytes: bytes / 1e6 };
}
