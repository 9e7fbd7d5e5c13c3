// A customer's preferred language, which decides the languages of its exported quotations.

let languages;

export async function getLanguages() {
  return (languages ??= await window.api.quotation.languages());
}

/** Which documents an export makes for a customer who prefers `code`. */
export function documentsText(code) {
  if (code === 'ko') return '한국어 PDF 만 생성됩니다.';
  if (code === 'en') return '한국어 + 영어 PDF 2 개 생성됩니다.';
  const name = languages.find((language) => language.code === code)?.name || code;
  return `한국어 + 영어 + ${name} PDF 3 개 생성됩니다.`;
}
