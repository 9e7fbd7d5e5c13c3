// Knowledge graphs for the tests of the maps.

export const node = (label, kind = 'company', scopes = ['internal']) => ({
  id: `id-${label}`,
  label,
  kind,
  scopes,
});

export function edge(source, target, rest) {
  const ends = { sourceId: source.id, targetId: target.id };
  return {
    id: `${source.id}/${target.id}`,
    ...ends,
    relation: '거래',
    tag: 'EXTRACTED',
    scopes: source.scopes,
    ...rest,
  };
}

export const collectionsOf = ({ nodes, edges = [] }) => ({
  corpusGraphNodes: nodes,
  corpusGraphEdges: edges,
});

export function writeGraph(home, graph) {
  for (const [name, records] of Object.entries(collectionsOf(graph))) home.writeCollection(name, records);
}

const VOCABULARY = {
  company: ['누리 한빛 대성 새솔 동해 미래 가온 푸른', '패키지 인쇄 식품 화장품 물산'],
  product: [
    '무광 유광 소형 대형 친환경 고급 접이식 맞춤',
    '단상자 쇼핑백 카탈로그 명함 스티커 리플릿 포스터',
  ],
  person: ['김민준 이서연 박지훈 최수아 정도윤 강하은', '대표 과장 대리 팀장'],
  material: ['백색 재생 수입 국산 고평량 방수', '아트지 스노우지 크라프트지 골판지 모조지 마닐라지'],
  process: ['전면 부분 양면 자동 수동 특수', '코팅 금박 형압 재단 접착 오프셋인쇄'],
  term: ['최소 표준 추가 초도 긴급 반복', '주문수량 교정 도련 목형비 감리 판비'],
  spec: ['A4 A5 B5 국전 사륙 변형', '세로형 가로형 4도 별색'],
  location: ['파주 성수 인천 대구 부산', '공장 물류센터 본사 창고'],
  delivery: ['당일 분할 택배 화물', '납품 출고 배송'],
  price: ['1,200 4500 38,000 250,000', '원'],
};
const RELATIONS = ['주문', '담당', '사용 재료', '필요 공정', '납품처', '적용 조건'];

/** A print shop's graph of 288 keywords, in which a few are hubs, as in one that was really extracted. */
export function printShopGraph(scopes = ['internal']) {
  let seed = 7;
  const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
  const nodes = Object.entries(VOCABULARY)
    .flatMap(([kind, [firsts, seconds]]) =>
      firsts
        .split(' ')
        .flatMap((first) => seconds.split(' ').map((second) => node(`${first} ${second}`, kind, scopes))),
    )
    .map((each) => [random(), each])
    .sort(([a], [b]) => a - b)
    .map(([, each]) => each);
  const edges = nodes.slice(1).flatMap((source, index) => {
    const targets = new Set(
      [random(), random()].slice(index % 2).map((each) => nodes[Math.floor(each ** 2 * index)]),
    );
    const rest = { relation: RELATIONS[index % RELATIONS.length], tag: index % 5 ? 'EXTRACTED' : 'INFERRED' };
    return [...targets].map((target) => edge(source, target, rest));
  });
  return { nodes, edges };
}

/** Has the app's `graph_map` answer from these keywords alone, without relations, as the backend would. */
export function answerMapFrom(app, nodes) {
  const kindOf = (each) => String(each.kind || 'other').toLowerCase();
  return app.intercept('graph_map', ({ search, kinds, offset, limit }) => {
    const query = search.trim().toLowerCase();
    const found = nodes.filter(
      (each) => each.label.toLowerCase().includes(query) || kindOf(each).includes(query),
    );
    const counts = {};
    for (const each of found) counts[kindOf(each)] = (counts[kindOf(each)] ?? 0) + 1;
    const shown = found.filter((each) => !kinds || kinds.includes(kindOf(each)));
    return {
      nodes: shown.slice(offset, offset + limit).map((each) => ({ ...each, degree: 0 })),
      edges: [],
      total: shown.length,
      offset,
      kinds: counts,
      nodesInScope: nodes.length,
      relationsInScope: 0,
    };
  });
}
