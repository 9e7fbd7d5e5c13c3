// An HTTP server on the loopback interface that stands where an outside service would.
import { once } from 'node:events';
import http from 'node:http';
import { text } from 'node:stream/consumers';

/**
 * `respond({method, path, headers, body})` returns, or resolves with, `{status = 200, headers, body}`; a body
 * that is neither a text nor a Buffer is sent as JSON. Resolves with `{url, requests, close}`.
 */
export async function startHttpPeer(respond) {
  const requests = [];
  const server = http.createServer(async (incoming, outgoing) => {
    const request = { method: incoming.method, path: incoming.url, headers: incoming.headers };
    request.body = await text(incoming).catch(() => '');
    requests.push(request);
    const { status = 200, headers, body = '' } = await respond(request);
    outgoing.writeHead(status, { 'content-type': 'application/json', ...headers });
    outgoing.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
  });
  await once(server.listen(0, '127.0.0.1'), 'listening');

  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    close() {
      server.close();
      server.closeAllConnections();
    },
  };
}
