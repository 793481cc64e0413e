// Serves the browser build's site (default build/web/site, written by web/pack.mjs) on every
// interface, so a phone on the same network can open it too. A file goes out as its brotli or
// gzip copy when the browser takes that; a name with a content hash in it is cached for good,
// anything else is asked again each time and answered "not modified" from its ETag.
// Usage: node web/serve.mjs [dir] [port]
import crypto from "node:crypto";
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const dir = path.resolve(process.argv[2] || "build/web/site");
const port = Number(process.argv[3] || process.env.PORT || 8080);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png",
};
const hashed = /\.[0-9a-f]{12}\.[a-z]+$/;

// Which stored copy answers: the brotli or gzip file beside it when asked for and there.
function pick(file, accepted) {
  for (const [token, ext] of [["br", ".br"], ["gzip", ".gz"]])
    if (accepted.includes(token) && fs.existsSync(file + ext)) return { body: file + ext, encoding: token };
  return { body: file, encoding: null };
}

export function serve(site, listenPort, host = "0.0.0.0") {
  const etags = new Map(); // file -> [mtime, tag]
  const etagOf = (file, stat) => {
    const known = etags.get(file);
    if (known && known[0] === stat.mtimeMs) return known[1];
    const tag = `"${crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex").slice(0, 16)}"`;
    etags.set(file, [stat.mtimeMs, tag]);
    return tag;
  };
  // What went out, for measuring a visit: bodies (as sent, compressed or not) and responses.
  const sent = { bytes: 0, responses: 0, notModified: 0 };
  const server = http.createServer((req, res) => {
    ++sent.responses;
    const root = server.root;
    const url = new URL(req.url, "http://x");
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    let stat;
    try { stat = fs.statSync(file); } catch { stat = null; }
    if (!stat || !stat.isFile()) { res.writeHead(404, { "content-type": "text/plain" }).end("not found\n"); return; }
    const { body, encoding } = pick(file, String(req.headers["accept-encoding"] || ""));
    const tag = etagOf(body, fs.statSync(body));
    const headers = {
      "content-type": types[path.extname(file)] || "application/octet-stream",
      "cache-control": hashed.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
      "etag": tag,
      "vary": "Accept-Encoding",
    };
    if (encoding) headers["content-encoding"] = encoding;
    if (req.headers["if-none-match"] === tag) { ++sent.notModified; res.writeHead(304, headers).end(); return; }
    headers["content-length"] = fs.statSync(body).size;
    if (req.method !== "HEAD") sent.bytes += headers["content-length"];
    res.writeHead(200, headers);
    if (req.method === "HEAD") { res.end(); return; }
    fs.createReadStream(body).pipe(res);
  });
  server.sent = sent;
  // The site served, which a test may swap for another build's.
  server.root = path.resolve(site);
  return new Promise((resolve) => server.listen(listenPort, host, () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: no index.html in ${dir} (build the web version first: ./play --web)`);
    process.exit(1);
  }
  await serve(dir, port);
  const lan = Object.values(os.networkInterfaces()).flat()
    .find((a) => a && a.family === "IPv4" && !a.internal);
  console.log(`Decoy: open http://localhost:${port}/` +
              (lan ? ` (on a phone on the same network: http://${lan.address}:${port}/)` : ""));
}
