// Starts the game on this page: checks for WebGL 2, turns the address into the program's
// arguments, fetches a named input script into its file system and the site's configuration
// (orbwander.toml beside the page, if there is one), shows the download, and sends what the
// program prints to the browser's console (where tests read the summary). The game itself
// asks for the motion sensor (iOS) on the first tap.
import { downloadShare, programArguments, scriptFolder, scriptsUrl } from './page-options.mjs';

const canvas = document.getElementById('canvas');
const loading = document.getElementById('loading');
const loadingText = document.getElementById('loading-text');
const loadingBar = document.getElementById('loading-bar');
const message = document.getElementById('message');
const fullscreenButton = document.getElementById('fullscreen');

// What the page knows about the run, for people and tests looking from outside.
const page = { state: 'starting', exitCode: null, downloaded: null };
window.orbwanderPage = page;

function showMessage(text) {
  message.textContent = text;
  message.hidden = false;
  loading.classList.add('hidden');
}

function fail(text) {
  page.state = 'failed';
  console.error(`orbwander page: ${text}`);
  showMessage(text);
}

function showProgress(text, share) {
  loadingText.textContent = text;
  if (share !== null) {
    page.downloaded = share;
    loadingBar.style.width = `${Math.round(share * 100)}%`;
    loading.setAttribute('aria-valuenow', String(Math.round(share * 100)));
  }
}

function hasWebGL2() {
  try {
    return document.createElement('canvas').getContext('webgl2') !== null;
  } catch {
    return false;
  }
}

function setUpFullscreen() {
  if (!document.fullscreenEnabled) return;  // iPhones: only video goes full screen
  fullscreenButton.hidden = false;
  fullscreenButton.addEventListener('click', async () => {
    try {
      if (document.fullscreenElement) {
        await document.exitFullscreen();
        return;
      }
      await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      // A phone in full screen may turn to landscape, the way the game is laid out.
      await screen.orientation?.lock?.('landscape').catch(() => {});
    } catch (error) {
      console.warn(`orbwander page: full screen refused: ${error.message}`);
    }
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    const label = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fullscreenButton.title = label;
    fullscreenButton.setAttribute('aria-label', label);
  });
}

// Pinch and double-tap zoom stay off even where the browser overrides the viewport's wish.
function keepThePageStill() {
  const still = (event) => event.preventDefault();
  document.addEventListener('gesturestart', still);
  document.addEventListener('touchmove', still, { passive: false });
  document.addEventListener('dblclick', still);
}

async function fetchScript(name) {
  const response = await fetch(`${scriptsUrl}${encodeURIComponent(name)}`);
  if (!response.ok) throw new Error(`the script ${name} could not be fetched (${response.status})`);
  return new Uint8Array(await response.arrayBuffer());
}

// The site's configuration for the game (the settings server's URL and the like), as the
// TOML text the desktop reads from its file; none when the site has no orbwander.toml.
async function fetchConfig() {
  try {
    const response = await fetch('orbwander.toml', { cache: 'no-cache' });
    return response.ok ? await response.text() : '';
  } catch {
    return '';
  }
}

function loadProgram(args, script, scriptBytes, config) {
  window.Module = {
    arguments: args,
    orbwanderConfig: config,
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    setStatus: (status) => {
      if (status) showProgress(status.replace(/\s*\(.*\)\s*$/, ''), downloadShare(status));
    },
    preRun: [() => {
      if (!scriptBytes) return;
      window.Module.FS_createPath('/', scriptFolder.slice(1), true, true);
      window.Module.FS_createDataFile(scriptFolder, script, scriptBytes, true, false, false);
    }],
    onRuntimeInitialized: () => {
      page.state = 'running';
      loading.classList.add('hidden');
      canvas.focus();
    },
    onExit: (code) => {
      if (page.state === 'ended') return;  // the runtime may report its end twice
      page.state = 'ended';
      page.exitCode = code;
      console.log(`orbwander page: the program ended with exit code ${code}`);
    },
    onAbort: (what) => fail(`The game stopped with an error: ${what}`),
  };
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    fail('The browser took the game\'s graphics away (WebGL context lost). Reload the page to play on.');
  });
  const program = document.createElement('script');
  program.src = 'orbwander.js';
  program.async = true;
  program.onerror = () => fail('The game could not be loaded (orbwander.js is missing). Reload the page to try again.');
  document.body.appendChild(program);
}

async function start() {
  keepThePageStill();
  setUpFullscreen();
  if (!hasWebGL2()) {
    fail('orbwander needs WebGL 2, which this browser does not offer or has turned off. '
      + 'A recent Chrome, Firefox, Safari or Edge with hardware acceleration allowed can play it.');
    return;
  }
  const { args, script, problems } = programArguments(location.search);
  if (problems.length > 0) {
    fail(`The page's address cannot be used: ${problems.join('; ')}.`);
    return;
  }
  console.log(`orbwander page: arguments ${JSON.stringify(args)}`);
  let scriptBytes = null;
  if (script) {
    showProgress(`Fetching ${script}…`, null);
    try {
      scriptBytes = await fetchScript(script);
    } catch (error) {
      fail(`${error.message}.`);
      return;
    }
  }
  const config = await fetchConfig();
  showProgress('Downloading…', null);
  loadProgram(args, script, scriptBytes, config);
}

start();
