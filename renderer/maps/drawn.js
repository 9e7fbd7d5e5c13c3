// What every view of the map says of how many keywords it draws, when it draws fewer than it has.

/** "키워드 12개", or "키워드 128968개 중 120개". */
export const drawnOf = (drawn, total) =>
  drawn < total ? `키워드 ${total}개 중 ${drawn}개` : `키워드 ${total}개`;
