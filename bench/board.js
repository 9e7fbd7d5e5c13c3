// The community board as it grows to 2,000 posts, twenty to a "더 보기", in the real window:
// `node bench/board.js`. Each figure is the median of nine pages from the click until their cards are laid
// out, beside the service's answer alone.
import { COMMUNITY_KEY, CommunityPeer } from '../tests/support/community-peer.js';
import { RealWindow } from '../tests/support/real-window.js';
import { median, report } from './figures.js';

const POSTS = 2_000;
const PAGE_SIZE = 20;
const RUNS = 9;
/** The posts loaded before each figure: at first, by a long day's reading, and near the end. */
const MARKS = [PAGE_SIZE, 800, POSTS - (RUNS + 1) * PAGE_SIZE];

/** Runs in the page: one "더 보기", and then the service's answer alone. */
async function nextPage() {
  const list = document.getElementById('cm-posts');
  const start = performance.now();
  document.getElementById('cm-load-more').click();
  // Counting the cards would cost what the list costs, and be counted in the figure.
  const addsCards = ({ addedNodes }) => [...addedNodes].some((node) => node.matches?.('.cm-post-card'));
  await new Promise((resolve) => {
    const observer = new MutationObserver((records) => {
      if (records.some(addsCards)) resolve(observer.disconnect());
    });
    observer.observe(list, { childList: true, subtree: true });
  });
  list.getBoundingClientRect();
  const page = performance.now() - start;
  const fetchStart = performance.now();
  await window.api.communityBoard.listPosts(1, 'all');
  return {
    page,
    fetch: performance.now() - fetchStart,
    loaded: list.querySelectorAll('.cm-post-card').length,
  };
}

const cleanUps = [];
const scope = { after: (step) => cleanUps.unshift(step) };
try {
  const service = await CommunityPeer.start(scope, {
    posts: Array.from({ length: POSTS }, (_, id) => ({
      id: `p${id}`,
      title: `게시글 ${id}`,
      summary: '자재 단가와 납기에 관한 이야기 '.repeat(3),
      authorName: '사장님',
      category: ['tips', 'question', 'general'][id % 3],
      createdAt: new Date(Date.UTC(2026, 0, 1) - id * 60_000).toISOString(),
      commentCount: id % 7,
      likeCount: id % 11,
    })),
  });
  const app = await RealWindow.create(scope);
  app.home.writeConfig(service.config());
  await app.start();
  await app.invoke('llm_set_key', { providerId: 'community', key: COMMUNITY_KEY });
  await app.page.evaluate(() => document.querySelector('.nav-item[data-tab="community"]').click());
  await app.page.sees('.cm-post-card');

  console.log('board');
  const figures = [];
  for (let loaded = PAGE_SIZE; loaded < POSTS; loaded += PAGE_SIZE)
    figures.push(await app.page.evaluate(nextPage));
  for (const mark of MARKS.filter((loaded) => loaded < POSTS - RUNS * PAGE_SIZE)) {
    const near = figures.filter(({ loaded }) => loaded > mark).slice(0, RUNS);
    report({
      name: `"더 보기" with ${mark.toLocaleString('en')} posts loaded`,
      value: median(near.map(({ page }) => page)),
      target: 100,
      floor: { name: 'the service alone', value: median(near.map(({ fetch }) => fetch)) },
    });
  }
} finally {
  for (const step of cleanUps) await step();
}
