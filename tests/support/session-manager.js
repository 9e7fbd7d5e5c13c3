// A session bus of the test's own with a stand-in for the desktop's session manager on it, to end the session
// as a desktop does at logout.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';

import { eventually } from './eventually.js';
import { BUILD_DIR } from './paths.js';

export class SessionManager {
  /** The bus's address, for DBUS_SESSION_BUS_ADDRESS. */
  address;
  /** What the manager has said, a line each: "registered <app id>", "ready <n>". */
  said = [];

  #bus;
  #manager;

  /** Starts both in `home`, for as long as the test lasts. */
  static async start(t, home) {
    const session = new SessionManager();
    t.after(() => session.#stop());
    const config = home.write(
      'session-bus.conf',
      `<busconfig><type>session</type><listen>unix:path=${path.join(home.path, 'session-bus')}</listen>
       <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
       </busconfig>`,
    );
    session.#bus = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const [address] = await once(session.#bus.stdout, 'data');
    session.address = String(address).trim();

    session.#manager = spawn(path.join(BUILD_DIR, 'tallydesk-session-manager'), {
      env: { ...home.env, DBUS_SESSION_BUS_ADDRESS: session.address },
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    session.#manager.stdout.setEncoding('utf8').on('data', (text) => {
      session.said.push(...text.split('\n').filter(Boolean));
    });
    await session.hears('owned');
    return session;
  }

  /** Waits until the manager has said `line`. */
  hears(line) {
    return eventually(() => this.said.includes(line));
  }

  /** Ends the session: asks whether it may end, and then ends it. */
  endSession() {
    this.#manager.stdin.write('end\n');
  }

  #stop() {
    this.#manager?.kill();
    this.#bus?.kill();
  }
}
