// What leaves the house: the printable page in any language, the office formats and the mail.
import { reportExport } from '../quotation/export.js';
import { askChoice } from '../shared/choice.js';
import { on, onBusyClick, onClick, setText } from '../shared/dom.js';
import { errorText } from '../shared/format.js';
import { bindMenu } from '../shared/menu.js';
import { options, render } from '../shared/html.js';
import { clearStatus, setStatus } from '../shared/status.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { isCached, languageCaption, languageOf, QUOTATION_LANGS } from './languages.js';

const FAILURE_NOTICE_MS = 4000;

const MAIL_QUESTION = `검토 후 메일을 보내시겠습니까?

서명 PDF 와 함께 보내는 순서:
1) 먼저 서명 PDF 를 생성 (브라우저 창)
2) 브라우저에서 Ctrl+P → PDF 로 저장
3) 저장 후 메일 앱이 자동으로 열립니다 — PDF 파일을 수동 첨부`;

const MAIL_CHOICES = [
  ['page', '✍ 서명 PDF 와 함께'],
  ['plain', '첨부 없이 메일만'],
];

const translationQuestion = (name) => `${name} 번역이 아직 없습니다.

지금 번역할까요?
• 약 2~5초 · LLM API 비용 발생
• 한 번 번역하면 캐시되어 이후 즉시 출력.`;

export function setUpExports(sheet) {
  const captions = QUOTATION_LANGS.map((language) => [
    language.code,
    languageCaption(sheet.quotation, language),
  ]);
  render(sheet.part('language'), options(captions, sheet.language.code));
  nameLanguage(sheet);
  on(sheet.part('language'), 'change', ({ target }) => {
    sheet.language = languageOf(target.value);
    nameLanguage(sheet);
  });

  onBusyClick(sheet.part('pdf-signed'), () => exportPage(sheet, true));
  onBusyClick(sheet.part('pdf-preview'), () => exportPage(sheet, false));
  onBusyClick(sheet.part('xlsx'), () => exportOfficeFile(sheet, 'exportXlsx'));
  onBusyClick(sheet.part('docx'), () => exportOfficeFile(sheet, 'exportDocx'));
  onBusyClick(sheet.part('mail'), () => sendMail(sheet));
  const closeFormats = bindMenu(sheet.part('formats'));
  onClick(sheet.panel, ({ target }) => {
    if (!target.closest('#qd-formats')) closeFormats();
  });
}

const nameLanguage = (sheet) => setText(sheet.part('pdf-signed'), `✍ ${sheet.language.name} 최종본 PDF`);

async function exportPage(sheet, signed) {
  const { language, quotation } = sheet;
  if (!(await ensureTranslated(sheet, language))) return;
  await reportExport(window.api.quotation.exportPdfLang(quotation.id, language.code, signed));
}

async function exportOfficeFile(sheet, method) {
  if (await sheet.flush()) await reportExport(window.api.quotation[method](sheet.quotation.id));
}

/** True when the stored quotation holds every edit and can be printed in `language`. */
async function ensureTranslated(sheet, language) {
  if (!(await sheet.flush())) return false;
  if (isCached(sheet.quotation, language)) return true;
  if (!confirm(translationQuestion(language.name))) return false;
  // The second flush is for what was typed while the model was translating.
  return (await translate(sheet, language)) && sheet.flush();
}

async function translate(sheet, { code, name }) {
  const { id } = sheet.quotation;
  const status = sheet.part('language-status');
  setStatus(status, `⏳ ${name} 번역 중…`, 'progress');
  try {
    await window.api.quotation.translate(id, code, false);
    sheet.takeTranslations(await window.api.quotation.find(id));
    clearStatus(status);
    return true;
  } catch (error) {
    const failure = `⚠ 번역 실패: ${errorText(error)}`;
    setStatus(status, failure, 'err');
    setTimeout(() => status.textContent === failure && clearStatus(status), FAILURE_NOTICE_MS);
    return false;
  }
}

async function sendMail(sheet) {
  const { language, quotation } = sheet;
  const choice = await askChoice('📧 메일 보내기', MAIL_QUESTION, MAIL_CHOICES);
  if (!choice) return;
  const withPage = choice === 'page';
  if (!(await (withPage ? ensureTranslated(sheet, language) : sheet.flush()))) return;
  try {
    if (withPage) await window.api.quotation.exportPdfLang(quotation.id, language.code, true);
    const { ok, to } = await window.api.quotation.composeMail(quotation.id);
    if (!ok) return showErrorToast('메일 앱 열기 실패', '기본 메일 앱이 설정돼 있지 않을 수 있습니다.');
    showToast({ title: '메일 앱 열림', body: to ? `받는사람: ${to}` : '받는사람이 비어있으니 입력해주세요' });
  } catch (error) {
    showErrorToast('메일 실패', error);
  }
}
