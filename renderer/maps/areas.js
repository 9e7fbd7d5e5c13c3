// The four knowledge maps that live inside other screens. A screen gives its map an empty element and calls
// the function below when it shows it; the map brings its own toolbar, views and chat.
//
//   screen         element                                        function
//   our company    #us-km-view                                    refreshUsGraphNodes (on entering its sub-tab)
//   one customer   #cust-km-view, #cust-km-scope in its heading   initCustKm(customerId)
//   items          #item-km-view                                  openItemKm
//   terms          #term-km-view                                  openTermKm
import { setText } from '../shared/dom.js';
import { onSubTabEnter } from '../shared/navigation.js';
import { preferences } from '../shared/storage.js';
import { Area } from './area.js';
import {
  bindKindFilter,
  chooseAllKinds,
  kindFilterMarkup,
  renderKindChips,
  storedKinds,
} from './kind-filter.js';
import { ITEM_KINDS, TERM_KINDS } from './kinds.js';

const INTERNAL = 'internal';

const COMPANY = {
  prefix: 'us',
  texts: {
    search: '키워드 검색 (예: 납기, 재료비…)',
    empty: '아직 사내 지식맵이 없습니다.',
    firstStep: '자료 폴더를 연결한 뒤 ',
    durationNote: ' 1-2분 소요.',
    regenerateTitle: '캐시를 지우고 LLM 으로 새로 생성합니다',
  },
  chosenKinds: storedKinds,
  onKindsCounted: renderKindChips,
  showAllKinds: chooseAllKinds,
  filterMarkup: kindFilterMarkup,
  explainsJumps: true,
  buildEndsSearch: true,
  valuesKey: 'usKmWikiShowPrimitives',
  wikiKeys: { sectionsKey: 'usKmWikiCache', versionKey: 'usKmWikiCacheVer' },
  wikiVersion: (inputs) => `v6-uskm-kind-multiselect-${inputs}`,
  chat: chatOf('us-graph', '질문 입력 후 Enter'),
};

function chatOf(id, placeholder) {
  return {
    log: `${id}-chat`,
    input: `${id}-question`,
    send: `${id}-ask`,
    clear: `${id}-chat-clear`,
    placeholder,
  };
}

/** An area with fixed kinds, or with all of them. */
function plainArea(prefix, { kinds, ...rest }) {
  return new Area({
    prefix,
    texts: { search: '키워드 검색', empty: '지식맵 데이터가 없습니다.' },
    kinds,
    valuesKey: `${prefix}KmShowPrimitives`,
    wikiKeys: { sectionsKey: `kmgWikiCache_${prefix}`, versionKey: `kmgWikiCacheVer_${prefix}` },
    wikiVersion: (inputs, scope) =>
      `v1-kmg-primitive-${prefix}-${scope}-${inputs}-${kinds?.join(',') ?? 'all'}`,
    ...rest,
  });
}

function companyArea() {
  const area = new Area(COMPANY);
  bindKindFilter(() => {
    area.wikiCache.clear();
    area.load();
  });
  return area;
}

let company, customer, items, terms;
let customerModeKey;

export function refreshUsGraphNodes() {
  company ??= companyArea();
  return company.open(INTERNAL);
}

/** The map of what is known of one customer, whose name heads it. */
export function initCustKm(customerId, customerName) {
  const scope = `customer:${customerId}`;
  setText('cust-km-scope', `· ${customerName}`);
  customerModeKey = `customerKmViewMode_${customerId}`;
  customer ??= plainArea('cust', { onModeChosen: (mode) => preferences.set(customerModeKey, mode) });
  return customer.open(scope, preferences.get(customerModeKey));
}

export function openItemKm() {
  items ??= plainArea('item', { kinds: ITEM_KINDS, chat: chatOf('item-km', '품목에 대해 질문 (Enter)') });
  return items.open(INTERNAL);
}

export function openTermKm() {
  terms ??= plainArea('term', { kinds: TERM_KINDS, chat: chatOf('term-km', '용어에 대해 질문 (Enter)') });
  return terms.open(INTERNAL);
}

onSubTabEnter('us', 'knowledge', refreshUsGraphNodes);
