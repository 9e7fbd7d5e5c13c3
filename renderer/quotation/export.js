// Exporting a quotation and telling the user where the files went.
import { showErrorToast, showToast } from '../shared/toast.js';

/** Exports the printable page in the customer's language. Resolves with the result, if there is one. */
export async function exportQuotationPdf(id, signed = true) {
  const language = await customerLanguage(id);
  if (language !== 'ko') return exportInSeveralLanguages(id, signed, language === 'en' ? 2 : 3);
  const { exportPdfSigned, exportPdfPreview } = window.api.quotation;
  return reportExport(signed ? exportPdfSigned(id) : exportPdfPreview(id));
}

/** Shows how the export of a single file ends. */
export async function reportExport(pendingResult) {
  try {
    const result = await pendingResult;
    exportToast(result);
    return result;
  } catch (error) {
    showErrorToast('내보내기 실패', error);
  }
}

export function exportToast(result) {
  if (!result?.ok) return;
  const { path, opened } = result;
  const type = path.split('.').at(-1).toUpperCase();
  showToast({
    title: opened ? `${type} 파일을 열었습니다` : `${type} 로 저장됨`,
    body: path,
    ttl: 7000,
    actions: [
      { label: '파일 다시 열기', onClick: () => openFile(path) },
      { label: '폴더 열기', onClick: () => revealInFolder(path) },
    ],
  });
}

const openFile = (path) =>
  window.api.quotation.openFile(path).catch((error) => showErrorToast('파일 열기 실패', error));

export const revealInFolder = (path) =>
  window.api.quotation.revealInFolder(path).catch((error) => showErrorToast('폴더 열기 실패', error));

async function customerLanguage(id) {
  try {
    const { customerId } = await window.api.quotation.find(id);
    return (customerId && (await window.api.customer.find(customerId))?.language) || 'ko';
  } catch {
    return 'ko';
  }
}

async function exportInSeveralLanguages(id, signed, expectedFiles) {
  const body = `${expectedFiles} 개 언어 PDF 생성 중 (첫 실행은 10~30초 소요)`;
  const waiting = showToast({ title: '🌍 번역 중...', body, variant: 'warn', ttl: 0 });
  try {
    const result = await window.api.quotation.exportPdfMultilang(id, signed);
    if (result?.ok) showFilesToast(result, expectedFiles);
    return result;
  } catch (error) {
    showErrorToast('다국어 PDF 실패', error, 9000);
  } finally {
    waiting?.close();
  }
}

function showFilesToast({ files, languages, folder }, expectedFiles) {
  showToast({
    title: `✅ ${files?.length || expectedFiles} 개 PDF 생성됨`,
    body: `언어: ${(languages ?? []).join(' · ')}. 첫 파일을 열었습니다.`,
    ttl: 8000,
    actions: folder ? [{ label: '📁 폴더 열기', onClick: () => revealInFolder(folder) }] : [],
  });
}
