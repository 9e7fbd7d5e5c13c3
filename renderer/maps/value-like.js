// Keywords that are only a price, a date or a measure. They say little alone, so tree and wiki leave them out.
import { kindOf } from './kinds.js';

const VALUE_KINDS = new Set(
  `money price amount cost fee date time period duration deadline
   quantity percentage measurement unit value number`.split(/\s+/),
);

const RUN = String.raw`[\d,.\s]+`;
const CURRENCY = '원|won|krw|만|천|억|달러|usd|\\$|￦|euro|eur|€|yen|jpy|¥';
const PERIOD = '일|날|개월|달|주일|주|년도|년|시간|분|초|(day|week|month|year|hour|min|sec)s?';
const MEASURE = 'kg|g|mg|t|cm|m|mm|km|ml|l|°c|°f|°|hz|w|kw|v|a';

const VALUE_SHAPES = [
  `${RUN}(${CURRENCY}|${PERIOD}|${MEASURE})`,
  String.raw`\S+\s${RUN}(일|개월|주|시간|분)`,
  // Longer numbers are names: telephone, account and order numbers.
  String.raw`[,.\s]*(\d[,.\s]*){0,10}`,
  String.raw`\d{4}([-./]\d{1,2}){1,2}`,
  String.raw`[\d.]+\s*%`,
].map((shape) => new RegExp(`^${shape}$`, 'i'));

export function isValueLike(node) {
  if (VALUE_KINDS.has(kindOf(node))) return true;
  const label = String(node.label ?? '').trim();
  return label !== '' && VALUE_SHAPES.some((shape) => shape.test(label));
}
