// Serves the browser build (default build/web/app) on every interface, so a phone on the same
// network can open it too. Usage: node web/serve.mjs [dir] [port]
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const dir = path.resolve(process.argv[2] || "build/web/app");
const port = Number(process.argv[3] || process.env.PORT || 8080);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
};

export function serve(root, listenPort, host = "0.0.0.0") {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404, { "content-type": "text/plain" }).end("not found\n"); return; }
      res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream",
                           "cache-control": "no-cache" });
      res.end(body);
    });
  });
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
