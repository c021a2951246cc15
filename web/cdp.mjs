// Headless Chromium driven through the DevTools protocol over a pipe: the browser reads
// commands on its descriptor 3 and writes answers and events on 4, each a JSON text ended
// by a NUL. No package needed, and no port another program could talk to.
import { spawn } from 'node:child_process';

export class Browser {
  static launch({ executable = 'chromium', profile, width = 1280, height = 720, extraArgs = [] }) {
    const args = [
      '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader', '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      // A container's /dev/shm is often 64 MB, too small for a renderer with a WebGL canvas.
      '--disable-dev-shm-usage',
      // Animation frames keep coming when the page is not in front.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      ...extraArgs, 'about:blank',
    ];
    // Its own process group, so that every process it starts can be ended with it.
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    return new Browser(child);
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
    this.exited.then(({ code, signal }) => {
      this.gone = true;
      for (const { reject } of this.pending.values()) reject(new Error(`the browser ended (${signal ?? code})`));
      this.pending.clear();
    });
    child.once('error', (error) => {
      this.gone = true;
      this.startError = error;
      for (const { reject } of this.pending.values()) reject(error);
      this.pending.clear();
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk).slice(-20000);
    });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    child.stdio[3].on('error', () => {});
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // A command's answer; a page whose thread is held (a program that never yields) answers
  // nothing, so every command has a time limit.
  send(method, params = {}, sessionId = undefined, timeoutMs = 30000) {
    if (this.gone) return Promise.reject(this.startError ?? new Error('the browser is not running'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${timeoutMs / 1000} s (is the page's thread held?)`));
      }, timeoutMs);
      const settle = (fn) => (value) => {
        clearTimeout(timer);
        fn(value);
      };
      this.pending.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
    });
  }

  // Calls `listener(message)` for every event; answers a function that stops it.
  listen(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // A new tab, attached: answers a Page.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  // Asks the browser to close, then ends its whole process group if it lingers.
  async close(graceMs = 3000) {
    if (!this.gone) {
      this.send('Browser.close').catch(() => {});
      await Promise.race([this.exited, new Promise((resolve) => setTimeout(resolve, graceMs))]);
    }
    this.kill();
  }

  kill() {
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}

// One tab: commands go to its session, and its console is kept as lines.
export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.lines = [];
    this.waiters = new Set();
    browser.listen((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = message.params.args.map((arg) => arg.value ?? arg.description ?? '').join(' ');
        for (const line of String(text).split('\n')) this.addLine(line);
      } else if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.addLine(`page exception: ${details.exception?.description ?? details.text}`);
      }
    });
  }

  addLine(line) {
    this.lines.push(line);
    for (const waiter of this.waiters) waiter();
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // Waits for the first line from `from` on that `test` accepts; answers it, or null when
  // `stop` accepts a line first. Fails after `timeoutMs` with `what` in the message.
  waitForLine(test, { from = 0, stop = () => false, timeoutMs, what }) {
    return new Promise((resolve, reject) => {
      let seen = from;
      const finish = (fn, value) => {
        clearTimeout(timer);
        this.waiters.delete(look);
        fn(value);
      };
      const look = () => {
        for (; seen < this.lines.length; ++seen) {
          const line = this.lines[seen];
          if (test(line)) return finish(resolve, line);
          if (stop(line)) return finish(resolve, null);
        }
        return undefined;
      };
      const timer = setTimeout(() => finish(reject, new Error(`no ${what} within ${Math.round(timeoutMs / 1000)} s`)), timeoutMs);
      this.waiters.add(look);
      look();
      this.browser.exited.then(() => finish(reject, new Error(`the browser ended while waiting for ${what}`)));
    });
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }
}
