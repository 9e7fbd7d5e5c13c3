// The work that the backend does for the page while it runs, which a restart would throw away.
import { inFlight, settleListeners } from './call.js';

/** The commands whose loss the owner would miss, and what the owner calls each. */
const LABELS = [
  [/^graph_add_url$/, '웹 페이지 가져오기'],
  [/^graph_build$/, '지식맵 만들기'],
  [/^corpus_(index_folder|import_text)$/, '자료 폴더 인덱싱'],
  [/^knowledge_packs_(download|import_graph|mark_installed)$/, '지식팩 설치'],
  [/^quotation_(draft|revise)$/, 'AI 견적 작성'],
  [/^quotation_translate$/, '번역'],
  [/_export_/, '내보내기'],
  [/^company_templates_scan$/, '템플릿 분석'],
  [/^jarvis_run$/, '비서 작업'],
  [/_(save|set|import|restore|archive|purge|remove|delete)|^seed_|^draft_tabs_/, '저장'],
];

const labelOf = (name) => LABELS.find(([pattern]) => pattern.test(name))?.[1];

/** What runs, each named once, in the order in which it began. */
function running() {
  const labels = [...inFlight].map(({ name }) => labelOf(name)).filter(Boolean);
  return [...new Set(labels)];
}

/** Resolves once none of that work runs. */
function untilIdle() {
  return new Promise((resolve) => {
    const check = () => {
      if (running().length > 0) return;
      settleListeners.delete(check);
      resolve();
    };
    settleListeners.add(check);
    check();
  });
}

export const work = { running, untilIdle };
