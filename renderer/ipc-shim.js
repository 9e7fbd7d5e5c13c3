// The bridge: builds `window.api`, the page's only way to the backend, from the tables under bridge/.
import { analytics } from './bridge/analytics.js';
import { app, errors, telemetry, user } from './bridge/application.js';
import { jarvis, mcp } from './bridge/assistant.js';
import { hasRuntime } from './bridge/call.js';
import { boards, communityBoard } from './bridge/community.js';
import { installErrorHooks } from './bridge/error-hooks.js';
import { corpus, graph, knowledgePacks } from './bridge/knowledge.js';
import { llm } from './bridge/llm.js';
import {
  company,
  companyProfile,
  companyTemplate,
  customer,
  dashboard,
  draftTabs,
  item,
  quotation,
  seed,
  term,
} from './bridge/records.js';
import { runtimeLog } from './bridge/runtime-log.js';
import { updater } from './bridge/updater.js';
import { work } from './bridge/work.js';

if (!hasRuntime) console.warn('[ipc-shim] the shell is missing: window.api is built from stubs');

window.api = {
  app,
  user,
  updater,
  telemetry,
  boards,
  llm,
  customer,
  item,
  term,
  companyTemplate,
  draftTabs,
  quotation,
  dashboard,
  jarvis,
  errors,
  analytics,
  company,
  communityBoard,
  seed,
  corpus,
  knowledgePacks,
  companyProfile,
  runtimeLog,
  graph,
  mcp,
  work,
};

installErrorHooks();
