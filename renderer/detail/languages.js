// The languages in which a quotation can be printed. The stored quotation itself is always Korean.

export const QUOTATION_LANGS = [
  { code: 'ko', flag: '🇰🇷', name: '한국어' },
  { code: 'en', flag: '🇺🇸', name: 'English' },
  { code: 'ja', flag: '🇯🇵', name: '日本語' },
  { code: 'zh-CN', flag: '🇨🇳', name: '简体中文' },
  { code: 'vi', flag: '🇻🇳', name: 'Tiếng Việt' },
  { code: 'hi', flag: '🇮🇳', name: 'हिन्दी' },
  { code: 'ar', flag: '🇦🇪', name: 'العربية' },
  { code: 'tr', flag: '🇹🇷', name: 'Türkçe' },
  { code: 'fr', flag: '🇨🇦', name: 'Français' },
  { code: 'ms', flag: '🇲🇾', name: 'Bahasa Melayu' },
];

/** The language with this code; Korean for any other value. */
export const languageOf = (code) => QUOTATION_LANGS.find((lang) => lang.code === code) ?? QUOTATION_LANGS[0];

/** Whether the quotation can be printed in this language without asking the model. */
export const isCached = (quotation, { code }) => code === 'ko' || Boolean(quotation.translations?.[code]);

/** "🇯🇵 JA ✓": the language as the export select lists it. */
export function languageCaption(quotation, language) {
  const { code, flag, name } = language;
  const shortName = code === 'ko' || code === 'en' ? name : code.toUpperCase();
  return `${flag} ${shortName}${isCached(quotation, language) ? ' ✓' : ''}`;
}
