// The browser build tested in headless Chromium, the way a player meets it:
//   node web/browser-test.mjs FOLDER              every check, on the build in FOLDER
//   node web/browser-test.mjs FOLDER --frame-rate  only the frame-rate run (level 5 along its route)
// FOLDER is served on a free local port and a fresh browser profile is used; the browser and
// the server end on every way out of this program.
import { execFile } from 'node:child_process';
import { readdirSync, rmSync } from 'node:fs';
import { mkdtemp, readFile, rm, stat, writeFile, mkdir } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { defaultLevelFolders, startServer } from './serve.mjs';
import { scriptFrames } from './page/page-options.mjs';
import { titleScreenProblems } from './title-picture.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const levelsFolder = defaultLevelFolders[0];
const width = 1280;
const height = 720;
const wholeTestMs = 6 * 60 * 1000;

// A line of the game's run summary, "frames=1110 scene=game ... level=level2".
const isSummary = (line) => /^frames=\d+ scene=/.test(line);
// The page's word that the program is over (or never started).
const isEnd = (line) => line.startsWith('orbwander page: the program ended') || line.startsWith('orbwander page: The')
  || line.startsWith('orbwander page: orbwander') || line.startsWith('page exception');

function summaryValue(summary, key) {
  const match = new RegExp(`(?:^| )${key}=(\\S+)`).exec(summary);
  return match ? match[1] : null;
}

function marbleOf(summary) {
  const text = summaryValue(summary, 'marble');
  if (!text) throw new Error(`the summary has no marble position: ${summary}`);
  const [x, y, z] = text.split(',').map(Number);
  return { x, y, z };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Run {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
  }

  async openTab() {
    this.page = await this.browser.newPage();
    await this.page.send('Runtime.enable');
    await this.page.send('Page.enable');
    await this.page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  async closeTab() {
    await this.browser.send('Target.closeTarget', { targetId: (await this.page.send('Target.getTargetInfo')).targetInfo.targetId });
  }

  // Loads the page with `query` and answers once it is done: the summary line (or null when
  // the program ended without one) and the console lines of this load.
  async play(query, { timeoutMs = 90000, during = null } = {}) {
    const from = this.page.lines.length;
    await this.page.send('Page.navigate', { url: `${this.base}orbwander.html${query}` });
    const summary = this.page.waitForLine(isSummary, { from, stop: isEnd, timeoutMs, what: `summary line for ${query}` });
    summary.catch(() => {});
    if (during) await during(from);
    const line = await summary;
    // After its summary the program stores its data folder, then ends.
    if (line) {
      await this.page.waitForLine(isEnd, { from, timeoutMs: 20000, what: `end of the program after ${query}` })
        .catch((error) => {
          throw new Error(`${error.message}; it printed ${line}`);
        });
    }
    return { summary: line, lines: this.page.lines.slice(from) };
  }

  async summaryOf(query, options) {
    const { summary, lines } = await this.play(query, options);
    if (!summary) throw new Error(`${query} ended without a summary line; its last lines:\n    ${lines.slice(-8).join('\n    ')}`);
    return summary;
  }

  // The text of a file in the game's data folder (the folder holding settings.xml), read
  // from the program's file system after a run.
  async dataFile(name) {
    const found = await this.page.evaluate(`(() => {
      const fs = globalThis.FS ?? globalThis.Module?.FS;
      if (!fs) return { error: 'no file system (FS) reachable from the page' };
      const folders = [];
      const walk = (dir, depth) => {
        let names;
        try { names = fs.readdir(dir); } catch { return; }
        if (names.includes('settings.xml') && names.includes(${JSON.stringify(name)})) folders.push(dir);
        if (depth > 6) return;
        for (const entry of names) {
          const child = (dir === '/' ? '' : dir) + '/' + entry;
          if (entry === '.' || entry === '..' || child === '/dev' || child === '/proc') continue;
          try { if (fs.isDir(fs.stat(child).mode)) walk(child, depth + 1); } catch {}
        }
      };
      walk('/', 0);
      if (folders.length !== 1) return { error: 'data folders holding settings.xml and ${name}: ' + JSON.stringify(folders) };
      return { text: new TextDecoder().decode(fs.readFile(folders[0] + '/' + ${JSON.stringify(name)})) };
    })()`);
    if (found.error) throw new Error(found.error);
    return found.text;
  }

  async waitUntilRunning(timeoutMs = 60000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const state = await this.page.evaluate('window.orbwanderPage?.state');
      if (state === 'running') return;
      if (state === 'failed' || state === 'ended') throw new Error(`the program ${state} before it ran: ${this.page.lines.slice(-5).join(' | ')}`);
      if (Date.now() > until) throw new Error(`the program did not start within ${timeoutMs / 1000} s (page state ${state})`);
      await sleep(100);
    }
  }
}

function httpStatus(port, rawPath) {
  return new Promise((resolve, reject) => {
    const call = request({ host: '127.0.0.1', port, path: rawPath, method: 'GET' }, (response) => {
      response.resume();
      resolve({ status: response.statusCode, type: response.headers['content-type'], headers: response.headers });
    });
    call.on('error', reject);
    call.end();
  });
}

// Each check throws with a message a person can act on.
const checks = [
  ['the page\'s own unit tests pass (node --test web/*.test.mjs)', async () => {
    const files = readdirSync(here).filter((name) => name.endsWith('.test.mjs')).map((name) => path.join(here, name));
    await new Promise((resolve, reject) => {
      execFile(process.execPath, ['--test', ...files], { timeout: 60000 }, (error, stdout) => {
        if (error) reject(new Error(`the unit tests failed:\n${stdout.split('\n').filter((line) => /^not ok|^# (pass|fail)/.test(line.trim())).join('\n')}`));
        else resolve();
      });
    });
    return `${files.length} files`;
  }],

  ['the server serves the build and the scripts, and nothing outside them', async ({ port }) => {
    const cases = [
      ['/orbwander.html', 200, 'text/html'],
      ['/orbwander.wasm', 200, 'application/wasm'],
      ['/orbwander.js', 200, 'text/javascript'],
      ['/tests/levels/solve-level2.txt', 200, 'text/plain'],
      ['/../CMakeLists.txt', 403],
      ['/tests/levels/../../CMakeLists.txt', 403],
      ['/tests/levels/..%2fCMakeLists.txt', 403],
      ['/tests/levels/..%2f..%2fCMakeLists.txt', 403],
      ['/%2e%2e/%2e%2e/etc/passwd', 404],
      ['/tests/levels/%2Fetc%2Fpasswd', 403],
      ['/no-such-file', 404],
    ];
    for (const [rawPath, status, type] of cases) {
      const answer = await httpStatus(port, rawPath);
      if (answer.status !== status) throw new Error(`${rawPath} answered ${answer.status}, not ${status}`);
      if (type && !answer.type?.startsWith(type)) throw new Error(`${rawPath} came as ${answer.type}, not ${type}`);
    }
    const headers = (await httpStatus(port, '/orbwander.html')).headers;
    if (headers['cross-origin-opener-policy'] !== 'same-origin' || headers['cross-origin-embedder-policy'] !== 'require-corp') {
      throw new Error('the page comes without the cross-origin isolation headers');
    }
  }],

  ['the page refuses an address it cannot use, and says why', async ({ run }) => {
    const { lines } = await run.play('?script=..%2FCMakeLists.txt&headless', { timeoutMs: 20000 });
    const said = lines.find((line) => line.startsWith('orbwander page: The page\'s address cannot be used'));
    if (!said) throw new Error(`no refusal for a script outside levels/; the console said:\n    ${lines.join('\n    ')}`);
    const shown = await run.page.evaluate('document.getElementById("message").hidden ? "" : document.getElementById("message").textContent');
    if (!shown.includes('not a plain file name')) throw new Error(`the page shows "${shown}" instead of the reason`);
  }],

  ['the address becomes the program\'s arguments, once the loading bar is full', async ({ run }) => {
    const { lines } = await run.play('?level=2&frames=5&headless&script=solve-level2.txt', { timeoutMs: 60000 });
    const expected = 'orbwander page: arguments ["--level","2","--frames","5","--headless","--script","/levels/solve-level2.txt"]';
    if (!lines.includes(expected)) throw new Error(`the page did not start the program with the address's options; the console said:\n    ${lines.slice(0, 8).join('\n    ')}`);
    const bar = await run.page.evaluate('({ share: orbwanderPage.downloaded, hidden: document.getElementById("loading").classList.contains("hidden") })');
    if (bar.share !== 1) throw new Error(`the loading bar ended at ${bar.share} of the download, not all of it`);
    if (!bar.hidden) throw new Error('the loading bar stays on the screen once the program runs');
  }],

  ['the full-screen button takes the page full screen and back', async ({ run }) => {
    await run.play('?script=..%2Fnone&headless', { timeoutMs: 20000 });  // the page alone: no program
    const box = await run.page.evaluate('(() => { const b = document.getElementById("fullscreen"); if (b.hidden) return null; const r = b.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()');
    if (!box) throw new Error('the full-screen button is hidden although this browser can go full screen');
    const click = async () => {
      for (const type of ['mousePressed', 'mouseReleased']) {
        await run.page.send('Input.dispatchMouseEvent', { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
      }
      await sleep(300);
      return run.page.evaluate('document.fullscreenElement !== null');
    };
    if (!(await click())) throw new Error('a click on the full-screen button left the page as it was');
    if (await click()) throw new Error('a second click did not leave full screen');
  }],

  ['a browser without WebGL 2 gets a clear message', async ({ run }) => {
    const { identifier } = await run.page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: 'const plain = HTMLCanvasElement.prototype.getContext;'
        + 'HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === "webgl2" ? null : plain.call(this, kind, ...rest); };',
    });
    try {
      const { lines } = await run.play('?headless', { timeoutMs: 20000 });
      if (!lines.some((line) => line.includes('needs WebGL 2'))) throw new Error(`no WebGL 2 message; the console said:\n    ${lines.join('\n    ')}`);
      const started = await run.page.evaluate('typeof window.Module');
      if (started !== 'undefined') throw new Error('the page started the program without WebGL 2');
    } finally {
      await run.page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    }
  }],

  ['the level 2 solve run, given in the address, ends the level won', async ({ run }) => {
    const frames = scriptFrames(await readFile(path.join(levelsFolder, 'solve-level2.txt'), 'utf8'));
    if (!frames) throw new Error('solve-level2.txt has no "# frames N" line');
    const summary = await run.summaryOf(`?level=2&frames=${frames}&script=solve-level2.txt&headless`, { timeoutMs: 120000 });
    if (!/ scene=game .*state=ENDLEVEL /.test(summary)) throw new Error(`level 2 not won: ${summary}`);
    return summary;
  }],

  ['the title screen shows the title and the menu', async ({ run, outFolder }) => {
    await run.play('?verbose', {  // the screen's trace line below is at the debug level
      timeoutMs: 60000,
      during: async () => {
        await run.waitUntilRunning();
        await sleep(3000);  // the scene's first frames, then it stands
        throw new Done();
      },
    }).catch((error) => {
      if (!(error instanceof Done)) throw error;
    });
    const { data } = await run.page.send('Page.captureScreenshot', { format: 'png' });
    const bytes = Buffer.from(data, 'base64');
    const file = path.join(outFolder, 'browser-title.png');
    await writeFile(file, bytes);
    const lines = run.page.lines;
    // The menu screen's first frame starts the online services, and says so (with --verbose).
    if (!lines.some((line) => line.includes('GooglePlayServices starting'))) {
      throw new Error(`the console never told of the title screen (picture in ${file}); it said:\n    ${lines.slice(-8).join('\n    ')}`);
    }
    const problems = titleScreenProblems(decodePng(bytes));
    if (problems.length > 0) throw new Error(`${file} is not the title screen: ${problems.join('; ')}`);
    return `saved ${file}`;
  }],

  ['a one-finger drag rolls the marble', async ({ run }) => {
    const frames = 600;  // ten seconds at 60 Hz, longer on a slower machine: the drag lands a few seconds in
    const still = marbleOf(await run.summaryOf('?headless&level=2&frames=120'));  // where it rests untouched
    await run.page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    let frameRate = null;
    try {
      const { summary, lines } = await run.play(`?level=2&frames=${frames}`, {
        timeoutMs: 180000,
        during: async () => {
          await run.waitUntilRunning();
          await sleep(2000);
          const x = width / 2;
          const y0 = height * 0.6;
          const touch = (type, y) => run.page.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 0 }] });
          await touch('touchStart', y0);
          for (let step = 1; step <= 12; ++step) {
            await touch('touchMove', y0 - (height * 0.3 * step) / 12);
            await sleep(40);
          }
          await touch('touchEnd');
        },
      });
      frameRate = lines.find((line) => line.includes('frame rate over')) ?? null;
      if (!summary) throw new Error(`the windowed run ended without a summary line; its last lines:\n    ${lines.slice(-8).join('\n    ')}`);
      const moved = marbleOf(summary);
      const distance = Math.hypot(moved.x - still.x, moved.z - still.z);
      if (!(distance > 1)) throw new Error(`the marble is ${distance.toFixed(2)} from where it rests untouched (${summaryValue(summary, 'marble')})`);
      return `rolled ${distance.toFixed(2)} away${frameRate ? `; ${frameRate}` : ''}`;
    } finally {
      await run.page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    }
  }],

  ['a gamepad the page reports rolls the marble with its d-pad', async ({ run }) => {
    const frames = 600;
    const still = marbleOf(await run.summaryOf('?headless&level=2&frames=120'));  // where it rests untouched
    // A standard-mapping pad as the Gamepad API gives it, connected before the program starts;
    // the test presses its d-pad right (button 15) a few seconds in.
    const { identifier } = await run.page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: 'const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",'
        + ' timestamp: 1, axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };'
        + 'window.orbwanderTestPad = pad;'
        + 'navigator.getGamepads = () => [pad, null, null, null];',
    });
    try {
      const { summary, lines } = await run.play(`?level=2&frames=${frames}`, {
        timeoutMs: 180000,
        during: async () => {
          await run.waitUntilRunning();
          await sleep(2000);
          await run.page.evaluate('(() => { const p = window.orbwanderTestPad; p.buttons[15] = { pressed: true, touched: true, value: 1 }; p.timestamp += 1; })()');
          await sleep(1500);
          await run.page.evaluate('(() => { const p = window.orbwanderTestPad; p.buttons[15] = { pressed: false, touched: false, value: 0 }; p.timestamp += 1; })()');
        },
      });
      const connected = lines.find((line) => line.includes("Input: gamepad 0 '") && line.includes("' connected"));
      if (!connected) throw new Error(`the game did not report the pad; its lines:\n    ${lines.filter((l) => l.includes('Input')).join('\n    ')}`);
      if (!summary) throw new Error(`the windowed run ended without a summary line; its last lines:\n    ${lines.slice(-8).join('\n    ')}`);
      // Untouched it stays where it rests to the hundredth; the held d-pad rolls it most of a tile.
      const moved = marbleOf(summary);
      const distance = Math.hypot(moved.x - still.x, moved.z - still.z);
      if (!(distance > 0.5)) throw new Error(`the marble is ${distance.toFixed(2)} from where it rests untouched (${summaryValue(summary, 'marble')})`);
      return `rolled ${distance.toFixed(2)} away; ${connected.trim()}`;
    } finally {
      await run.page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    }
  }],

  ['progress and an edit are kept after the tab is closed and the page opened again', async ({ run, scriptsFolder }) => {
    const solve = await readFile(path.join(levelsFolder, 'solve-level2.txt'), 'utf8');
    const frames = scriptFrames(solve);
    // Win level 2 and go on with Return: the highest level reached becomes 3.
    await writeFile(path.join(scriptsFolder, 'web-win-level2-go-on.txt'), `${solve}\nf${frames} key tap Return\n`);
    // Pause, select the tile beside the marble, raise it twice, quit (which saves the edit).
    await writeFile(path.join(scriptsFolder, 'web-raise-and-quit.txt'), 'f60 key tap Escape\nf64 key tap RightArrow\nf68 key tap U\nf72 key tap U\nf80 quit\n');
    // On the title, Play.
    await writeFile(path.join(scriptsFolder, 'web-play-from-title.txt'), 'f30 key tap Return\n');

    await run.summaryOf('?headless&level=1&frames=100');
    const unedited = await run.dataFile('level1.xml');
    await run.summaryOf('?headless&level=1&frames=150&script=web-raise-and-quit.txt');
    const edited = await run.dataFile('level1.xml');
    if (edited === unedited) throw new Error('raising a tile and quitting left level1.xml as it was');
    const won = await run.summaryOf(`?headless&level=2&frames=${frames + 60}&script=web-win-level2-go-on.txt`, { timeoutMs: 120000 });
    if (!won.endsWith(' level=level3')) throw new Error(`winning level 2 did not go on to level 3: ${won}`);
    await run.closeTab();
    await run.openTab();

    const played = await run.summaryOf('?headless&frames=200&script=web-play-from-title.txt');
    if (!/ scene=game .* level=level3$/.test(played)) throw new Error(`Play on the title, opened again, did not start level 3 (progress lost): ${played}`);
    await run.summaryOf('?headless&level=1&frames=30');
    const kept = await run.dataFile('level1.xml');
    if (kept !== edited) throw new Error(`level1.xml, opened again, is not the edited file (${kept === unedited ? 'the unedited one' : 'another'})`);
    return 'level 3 offered on the title; the raised tile kept in level1.xml';
  }],
];

class Done extends Error {}

async function frameRateRun({ run }) {
  const frames = 1500;
  const { summary, lines } = await run.play(`?level=5&frames=${frames}&script=solve-level5.txt`, { timeoutMs: 300000 });
  const line = lines.find((text) => text.includes('frame rate over'));
  if (!line) throw new Error(`no frame-rate line; the console said:\n    ${lines.slice(-8).join('\n    ')}`);
  return `${line}\n     ${summary}`;
}

async function main(argv) {
  const folderArg = argv[0];
  const onlyFrameRate = argv.includes('--frame-rate');
  if (!folderArg) {
    console.error('usage: node web/browser-test.mjs FOLDER [--frame-rate]');
    return 2;
  }
  const folder = path.resolve(folderArg);
  for (const name of ['orbwander.html', 'orbwander.js', 'orbwander.wasm']) {
    try {
      await stat(path.join(folder, name));
    } catch {
      console.error(`browser test: ${folderArg} has no ${name} (scripts/web build makes it)`);
      return 2;
    }
  }
  const scratch = await mkdtemp(path.join(tmpdir(), 'orbwander-browser-test-'));
  const scriptsFolder = path.join(scratch, 'scripts');
  const outFolder = path.resolve(folder, '..', 'build-web-test');
  await mkdir(scriptsFolder);
  await mkdir(outFolder, { recursive: true });

  let server = null;
  let browser = null;
  const endAll = () => {
    browser?.kill();
    server?.server.close();
    rmSync(scratch, { recursive: true, force: true });
  };
  // Every way out ends what this program started.
  process.on('exit', endAll);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(signal, () => {
      console.error(`browser test: stopped by ${signal}`);
      process.exit(130);
    });
  }
  const overall = setTimeout(() => {
    console.error(`browser test: FAILED: the whole test took more than ${wholeTestMs / 60000} minutes`);
    process.exit(1);
  }, wholeTestMs);

  let failed = 0;
  try {
    server = await startServer(folder, { levelFolders: [levelsFolder, scriptsFolder] });
    server.server.unref();
    // The frame rate is measured without the display's 60 Hz limit on animation frames.
    const extraArgs = onlyFrameRate ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : [];
    browser = Browser.launch({ executable: process.env.CHROMIUM ?? '/usr/bin/chromium', profile: path.join(scratch, 'profile'), width, height, extraArgs });
    const run = new Run(browser, server.url);
    try {
      await run.openTab();
    } catch (error) {
      throw new Error(`the browser did not start: ${error.message}\n${browser.stderr.slice(-2000)}`);
    }
    const context = { run, port: server.port, scriptsFolder, outFolder };
    const list = onlyFrameRate ? [['the frame rate of level 5 along its route', frameRateRun]] : checks;
    for (const [name, check] of list) {
      const started = Date.now();
      try {
        const note = await check(context);
        console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)${note ? `\n     ${note}` : ''}`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n     ${error.message}`);
        if (browser.gone) break;
      }
    }
  } catch (error) {
    console.error(`browser test: ${error.message}`);
    failed = Math.max(failed, 1);
  } finally {
    clearTimeout(overall);
    await browser?.close();
    server?.server.close();
    await rm(scratch, { recursive: true, force: true });
  }
  console.log(failed ? `browser test: ${failed} check(s) FAILED` : 'browser test: all checks passed');
  return failed ? 1 : 0;
}

process.exitCode = await main(process.argv.slice(2));
