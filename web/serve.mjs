// A small static web server for the web player's pages, on loopback only:
//
//   node web/serve.mjs ROOT [--mount /PREFIX/=DIR]... [--port N]
//
// serves the files of ROOT, and of each DIR below its /PREFIX/, with the
// MIME types browsers need (application/wasm for the module), and prints
// its address. A request with ?rate=BYTES streams the file at that many
// bytes a second, in tenth-of-a-second pieces, as a slow line would, so a
// movie can be watched building up while it loads. Port 0 (the default)
// takes a free port.
import { createReadStream, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const MimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.lmr': 'application/lumora',
  '.cur': 'image/x-icon',
  '.png': 'image/png',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// The file a URL path names below one of the mounts (longest prefix
// first), or null for a path that leaves its folder.
function resolveFile(mounts, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  for (const [prefix, dir] of mounts) {
    if (!decoded.startsWith(prefix)) continue;
    const file = path.resolve(dir, `.${path.posix.normalize(`/${decoded.slice(prefix.length)}`)}`);
    return file === dir || file.startsWith(dir + path.sep) ? file : null;
  }
  return null;
}

async function sendFile(request, response, file, rate) {
  let stat;
  try {
    stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': MimeTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
    'Content-Length': stat.size,
    'Cache-Control': 'no-store',
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  if (!(rate > 0)) {
    createReadStream(file).pipe(response);
    return;
  }
  const bytes = await fs.readFile(file);
  const piece = Math.max(1, Math.round(rate / 10));
  let offset = 0;
  const timer = setInterval(() => {
    response.write(bytes.subarray(offset, offset + piece));
    offset += piece;
    if (offset >= bytes.length) {
      clearInterval(timer);
      response.end();
    }
  }, 100);
  response.on('close', () => clearInterval(timer));
}

// Starts the server; resolves to { server, url } once it listens.
export function startServer({ root, mounts = {}, port = 0 }) {
  const table = Object.entries(mounts).map(([prefix, dir]) => [prefix, path.resolve(dir)]);
  table.push(['/', path.resolve(root)]);
  table.sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = request.method === 'GET' || request.method === 'HEAD' ? resolveFile(table, url.pathname) : null;
    if (file === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    sendFile(request, response, file, Number(url.searchParams.get('rate')));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

async function main(args) {
  const options = { root: null, mounts: {}, port: 0 };
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') {
      options.port = Number(args[++i]);
    } else if (args[i] === '--mount') {
      const [prefix, dir] = (args[++i] ?? '').split('=');
      if (!prefix || !dir) throw new Error('--mount takes /PREFIX/=DIR');
      options.mounts[prefix.endsWith('/') ? prefix : `${prefix}/`] = dir;
    } else {
      options.root = args[i];
    }
  }
  if (options.root === null) {
    process.stderr.write('usage: node serve.mjs ROOT [--mount /PREFIX/=DIR]... [--port N]\n');
    process.exit(2);
  }
  const { url } = await startServer(options);
  process.stdout.write(`serving ${url} (Ctrl-C stops)\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main(process.argv.slice(2)).catch((problem) => {
    process.stderr.write(`serve: ${problem.message}\n`);
    process.exit(1);
  });
}
