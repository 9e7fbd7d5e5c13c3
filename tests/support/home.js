// A temporary home folder for the backend, away from the developer's data, keyring and proxy.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export class Home {
  #root = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'tallydesk-test-')));
  #locked = [];

  /** Also the working directory: deep enough that the search for a configuration stays inside. */
  path = path.join(this.#root, 'a/b/home');
  localFolder = path.join(this.path, '.local/share/tallydesk');
  roamingFolder = path.join(this.path, '.config/tallydesk');

  constructor() {
    fs.mkdirSync(this.path, { recursive: true });
  }

  /** The environment of a program that lives in this home. */
  get env() {
    return {
      ...process.env,
      HOME: this.path,
      XDG_DATA_HOME: undefined,
      XDG_CONFIG_HOME: undefined,
      XDG_CACHE_HOME: undefined,
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      no_proxy: '*',
    };
  }

  /** Writes a file, named absolutely or from the home, and returns its absolute path. */
  write(file, content, mode) {
    const target = path.resolve(this.path, file);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, content, { mode });
    return target;
  }

  read(file) {
    return fs.readFileSync(path.resolve(this.path, file), 'utf8');
  }

  /** The administrator's configuration. Like the collections, it is read once: write it before the start. */
  writeConfig(config) {
    const branding = { appName: '말랑AI', vendor: 'Velmont Labs', ...config.branding };
    this.write('config/app.config.json', JSON.stringify({ ...config, branding }));
  }

  writeUserState(state) {
    this.write(path.join(this.roamingFolder, 'user-state.json'), JSON.stringify(state));
  }

  collectionFile(collection) {
    return path.join(this.localFolder, 'data', `${collection}.json`);
  }

  writeCollection(collection, records) {
    this.write(this.collectionFile(collection), JSON.stringify(records));
  }

  readCollection(collection) {
    return JSON.parse(this.read(this.collectionFile(collection)));
  }

  /** Makes every write of `file` fail, by a folder in the place of its temporary file. Returns the undo. */
  blockWrites(file) {
    const obstacle = `${path.resolve(this.path, file)}.tmp`;
    fs.mkdirSync(obstacle, { recursive: true });
    return () => fs.rmdirSync(obstacle);
  }

  /**
   * Makes the folder, which it creates, read-only until the home is removed, as on a stick whose switch is set
   * to lock it: a read-only mount of the folder on itself. Only root may mount; returns why not, or nothing.
   */
  lockFolder(folder) {
    if (os.userInfo().uid !== 0) return 'mounting a folder read-only needs root';
    fs.mkdirSync(folder, { recursive: true });
    execFileSync('mount', ['--bind', folder, folder]);
    this.#locked.push(folder);
    execFileSync('mount', ['-o', 'remount,bind,ro', folder]);
  }

  remove() {
    for (const folder of this.#locked.splice(0)) execFileSync('umount', ['--lazy', folder]);
    fs.rmSync(this.#root, { recursive: true, force: true, maxRetries: 5 });
  }
}
