// The maker's community service on the loopback interface: the board and the knowledge packs.
import { startHttpPeer } from './http-peer.js';

export const COMMUNITY_KEY = 'community-test-key';

const PAGE_SIZE = 20;

export class CommunityPeer {
  /** Newest first, each with its `comments`. */
  posts = [];
  announcements = [];
  settings = {};
  /** Each with its Markdown `text`, and with its `graph` when it has one. */
  packs = [];
  /** Requests whose path matches are answered with 500. */
  broken = null;

  #http;

  /** Lasts as long as the test. */
  static async start(t, content) {
    const peer = Object.assign(new CommunityPeer(), content);
    peer.#http = await startHttpPeer((request) => peer.#respond(request));
    t.after(peer.#http.close);
    return peer;
  }

  /** A configuration that uses this peer, with `community` laid over its section. */
  config(community) {
    return { community: { boardApiUrl: `${this.#http.url}/api/v1`, ...community } };
  }

  #respond({ method, path, headers, body }) {
    if (this.broken?.test(path)) return { status: 500, body: '점검 중' };
    const { pathname, searchParams } = new URL(path, this.#http.url);
    const [area, id, part] = pathname.replace(/^(\/api)?\/v1\//, '').split('/');
    if (area === 'announcements') return { body: { posts: this.announcements } };
    if (area === 'community-config') return { body: this.settings };
    if (area === 'knowledge-packs') return this.#servePacks(id, part);
    if (headers.authorization !== `Bearer ${COMMUNITY_KEY}`) return { status: 401 };
    if (id) return this.#servePost(id, part, body);
    if (method === 'GET')
      return this.#servePage(Number(searchParams.get('page')), searchParams.get('category'));
    this.posts.unshift({ id: `new-${this.posts.length}`, createdAt: new Date(), ...JSON.parse(body) });
    return { body: this.posts[0] };
  }

  #servePacks(id, part) {
    if (!id) return { body: { packs: this.packs } };
    const body = this.packs.find((pack) => pack.id === id)[part ?? 'text'];
    return body ? { body } : { status: 404 };
  }

  #servePage(page, category) {
    const posts = this.posts.filter((post) => category === 'all' || post.category === category);
    const end = page * PAGE_SIZE;
    return { body: { posts: posts.slice(end - PAGE_SIZE, end), hasNext: posts.length > end } };
  }

  #servePost(id, part, body) {
    const post = this.posts.find((each) => String(each.id) === id);
    post.comments ??= [];
    if (part === 'like') return { body: { likeCount: ++post.likeCount, liked: true } };
    if (part === 'comments') post.comments.push(JSON.parse(body));
    return { body: { post, comments: post.comments } };
  }
}
