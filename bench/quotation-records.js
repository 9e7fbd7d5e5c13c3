// The quotations of the window's figures, the same in every run: `writeQuotations(home, 10_000)`.
import fs from 'node:fs';

const CUSTOMERS = 500;
const LINES = 5;
const PRODUCTS = [
  '카탈로그 제작',
  '패키지 디자인',
  '샘플 출력',
  '리플릿 제작',
  '명함 인쇄',
  '현수막 출력',
  '스티커 제작',
];

export const SIZES = [1_000, 10_000, 50_000];

const times = (count, make) => Array.from({ length: count }, (_, index) => make(index));

function line(index) {
  const qty = 1 + (index % 50);
  const unitPrice = 1500 + (index % 97) * 500;
  const prices = { qty, unitPrice, amount: qty * unitPrice, costPrice: unitPrice * 0.6 };
  const name = PRODUCTS[index % PRODUCTS.length];
  return {
    name,
    spec: 'A4 양면 풀컬러',
    unit: '부',
    costCategory: 'material',
    note: '기존 단가 적용',
    ...prices,
  };
}

const quotation = (index) => ({
  id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`,
  customerId: `customer-${index % CUSTOMERS}`,
  version: 1 + Math.floor(index / CUSTOMERS),
  title: `${PRODUCTS[index % PRODUCTS.length]} 견적 ${index}`,
  requestText: '지난번 견적 기준으로 수량을 늘리고 납기를 조금 당겨 주세요. 옵션별 가격도 부탁드립니다.',
  terms: { deliveryDate: '영업일 7일', paymentTerms: '세금계산서, 30일', validUntil: '14일' },
  replyDraft: '요청하신 내용을 반영한 견적서를 보내드립니다. 검토 후 회신 부탁드립니다.',
  items: times(LINES, (number) => line(index + number)),
  status: ['draft', 'internal_approved', 'delivered'][index % 3],
  createdAt: new Date(Date.UTC(2025, 0, 1, 0, 15 * index)).toISOString(),
});

/** The user's own records, without the samples. Returns the size of the quotations' file in MB. */
export function writeQuotations(home, count) {
  home.writeUserState({ seenOnboarding: true, seedOptOut: true });
  const customer = (index) => ({ id: `customer-${index}`, name: `한빛상사 ${index}` });
  home.writeCollection('customers', times(CUSTOMERS, customer));
  home.writeCollection('quotations', times(count, quotation));
  return fs.statSync(home.collectionFile('quotations')).size / 1e6;
}

export const sized = (count) => count.toLocaleString('en-US');
