// Serves the browser build on this machine only:
//   node web/serve.mjs FOLDER [PORT]
// Files come from FOLDER (build-web/); input scripts at /tests/levels/NAME from FOLDER or,
// failing that, from the clone's tests/levels (so a new script needs no new build). With
// the types browsers insist on (.wasm as application/wasm) and the isolation headers a build
// with threads needs. Nothing outside those folders is ever served.
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const defaultLevelFolders = [path.join(here, '..', 'tests', 'levels')];

const types = new Map([
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'],
  ['.css', 'text/css; charset=utf-8'],
  ['.wasm', 'application/wasm'],
  ['.data', 'application/octet-stream'],
  ['.json', 'application/json'],
  ['.txt', 'text/plain; charset=utf-8'],
  ['.xml', 'application/xml'],
  ['.toml', 'text/plain; charset=utf-8'],
  ['.png', 'image/png'],
  ['.ico', 'image/x-icon'],
]);

export function contentType(file) {
  return types.get(path.extname(file).toLowerCase()) ?? 'application/octet-stream';
}

// Cross-origin isolation (SharedArrayBuffer, so threads), and no guessing of types.
const commonHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-cache',
};

// The path below `folder` that a request's decoded path names, or null when it names
// anything that could step outside (a "..", a backslash, a NUL, an empty segment).
export function pathInside(folder, requestPath) {
  const segments = requestPath.split('/').slice(1);
  for (const segment of segments) {
    if (segment === '..' || segment === '.' || segment.includes('\\') || segment.includes('\0')) return null;
  }
  if (segments.slice(0, -1).some((segment) => segment === '')) return null;
  const file = path.resolve(folder, ...segments);
  return file.startsWith(folder + path.sep) ? file : null;
}

const refused = { refused: true };

// The regular file to answer with, `refused`, or null; a link leading out of the folder counts as absent.
async function servedFile(folder, requestPath) {
  const file = pathInside(folder, requestPath);
  if (!file) return refused;
  try {
    const real = await realpath(file);
    if (!real.startsWith(folder + path.sep)) return null;
    const info = await stat(real);
    return info.isFile() ? { file: real, size: info.size } : null;
  } catch {
    return null;
  }
}

async function findFile(root, levelFolders, requestPath) {
  if (requestPath === '/') requestPath = '/orbwander.html';
  const inRoot = await servedFile(root, requestPath);
  if (inRoot) return inRoot;
  const levels = /^\/tests\/levels(\/.*)$/.exec(requestPath);
  if (levels) {
    for (const folder of levelFolders) {
      const found = await servedFile(folder, levels[1]);
      if (found) return found;  // `refused` too: the name is refused in every folder
    }
  }
  return null;
}

function refuse(response, status, text) {
  response.writeHead(status, { ...commonHeaders, 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
}

// A server (not yet listening) for `root`, with more input scripts from `levelFolders`.
export async function makeServer(root, levelFolders = defaultLevelFolders) {
  const realRoot = await realpath(root);
  const realLevels = [];
  for (const folder of levelFolders) realLevels.push(await realpath(folder));
  return createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      refuse(response, 405, 'only GET and HEAD');
      return;
    }
    let requestPath;
    try {
      requestPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      refuse(response, 400, 'bad request path');
      return;
    }
    // The raw path too: a client may send "/../x", which the URL parser would fold away.
    const found = request.url.split('?')[0].split('/').includes('..')
      ? refused : await findFile(realRoot, realLevels, requestPath);
    if (found === refused) {
      refuse(response, 403, 'refused: the path leaves the served folder');
      return;
    }
    if (!found) {
      refuse(response, 404, 'not found');
      return;
    }
    response.writeHead(200, { ...commonHeaders, 'Content-Type': contentType(found.file), 'Content-Length': found.size });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const stream = createReadStream(found.file);
    stream.on('error', () => response.destroy());
    stream.pipe(response);
  });
}

// Listens on localhost (port 0: a free one); answers { server, port, url }.
export async function startServer(root, { port = 0, levelFolders = defaultLevelFolders } = {}) {
  const server = await makeServer(root, levelFolders);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const actual = server.address().port;
  return { server, port: actual, url: `http://127.0.0.1:${actual}/` };
}

async function main(argv) {
  const [folder, portText] = argv;
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    return 2;
  }
  const port = portText === undefined ? 8080 : Number(portText);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: "${portText}" is not a port number`);
    return 2;
  }
  try {
    const info = await stat(folder);
    if (!info.isDirectory()) throw new Error('not a folder');
  } catch {
    console.error(`serve: ${folder} is not a folder (run scripts/web build first)`);
    return 2;
  }
  try {
    const { url } = await startServer(path.resolve(folder), { port });
    console.log(`serving ${folder} at ${url}orbwander.html (Ctrl-C stops)`);
  } catch (error) {
    console.error(`serve: cannot listen on port ${port}: ${error.message}`);
    return 1;
  }
  return null;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const code = await main(process.argv.slice(2));
  if (code !== null) process.exit(code);
}
