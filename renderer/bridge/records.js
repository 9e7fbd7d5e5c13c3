// Stored records: master data, quotations, draft tabs and the company's own assets.
import { call, command } from './call.js';

function lifecycle(prefix) {
  return {
    listTrash: command(`${prefix}_list_trash`),
    listArchived: command(`${prefix}_list_archived`),
    softDelete: command(`${prefix}_soft_delete`, 'id'),
    restore: command(`${prefix}_restore`, 'id'),
    purge: command(`${prefix}_purge`, 'id'),
    archive: command(`${prefix}_archive`, 'id'),
    unarchive: command(`${prefix}_unarchive`, 'id'),
    batchSoftDelete: command(`${prefix}_batch_soft_delete`, 'ids'),
    batchArchive: command(`${prefix}_batch_archive`, 'ids'),
  };
}

function masterData(prefix) {
  return {
    ...lifecycle(prefix),
    list: command(`${prefix}_list`),
    save: command(`${prefix}_save`, 'obj'),
    remove: command(`${prefix}_remove`, 'id'),
  };
}

export const customer = {
  ...masterData('customer'),
  find: command('customer_find', 'id'),
  history: command('customer_history', 'id'),
};

export const item = masterData('item');

export const term = masterData('term');

export const quotation = {
  ...lifecycle('quotation'),
  draft: command('quotation_draft', 'opts'),
  save: command('quotation_save', 'opts'),
  revise: command('quotation_revise', 'opts'),
  list: (customerId) => call('quotation_list', { customerId: customerId || null }),
  /** "active", "trash" or "archive": what the lists show of each quotation, without its lines. */
  rows: command('quotation_rows', 'list'),
  newestPerCustomer: command('quotation_newest_per_customer', 'count'),
  find: command('quotation_find', 'id'),
  update: command('quotation_update', 'id', 'patch'),
  remove: command('quotation_remove', 'id'),
  answerQuestion: command('quotation_answer_question', 'quotationId', 'questionId', 'answer'),
  /** "price" or "quantity": {value, doubt}, value null where the text does not read one way only. */
  readFigure: command('quotation_read_figure', 'text', 'kind'),
  diff: (currId, prevId) => call('quotation_diff', { currId, prevId: prevId || null }),
  diffSummary: (currId, prevId) => call('quotation_diff_summary', { currId, prevId: prevId || null }),
  exportXlsx: command('quotation_export_xlsx', 'id'),
  exportDocx: command('quotation_export_docx', 'id'),
  exportPdfPreview: command('quotation_export_pdf_preview', 'id'),
  exportPdfSigned: command('quotation_export_pdf_signed', 'id'),
  exportPdfMultilang: (id, signed = true) => call('quotation_export_pdf_multilang', { id, signed }),
  exportPdfLang: (id, lang, signed = true) => call('quotation_export_pdf_lang', { id, lang, signed }),
  languages: command('quotation_languages'),
  translate: (id, targetLang, force = false) => call('quotation_translate', { id, targetLang, force }),
  composeMail: command('quotation_compose_mail', 'id'),
  openFile: command('quotation_open_file', 'path'),
  revealInFolder: command('quotation_reveal_in_folder', 'path'),
  exportsRoot: command('quotation_exports_root'),
};

export const draftTabs = {
  list: command('draft_tab_list'),
  save: command('draft_tab_save', 'obj'),
  remove: command('draft_tab_remove', 'id'),
  clearAll: command('draft_tab_clear_all'),
};

export const dashboard = { summary: command('dashboard_summary') };

export const seed = {
  has: command('seed_has'),
  reset: command('seed_reset'),
  remove: command('seed_remove'),
};

export const companyProfile = {
  get: command('company_profile_get'),
  set: command('company_profile_set', 'patch'),
  clear: command('company_profile_clear'),
};

/** The company templates as records with a lifecycle. */
export const companyTemplate = { ...lifecycle('company_template'), list: command('company_template_list') };

/** The company templates as a folder of files. */
export const company = {
  list: command('company_templates_list'),
  scan: command('company_templates_scan'),
  setDefault: command('company_templates_set_default', 'id'),
  rename: command('company_templates_rename', 'id', 'name'),
  updateNotes: command('company_templates_update_notes', 'id', 'notes'),
  remove: command('company_templates_remove', 'id'),
  setRoot: command('company_templates_set_root', 'path'),
  resetRoot: command('company_templates_reset_root'),
  openRoot: command('company_templates_open_root'),
};
