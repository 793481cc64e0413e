// Packs the browser build into the site that is served: each game file under a name that carries
// its content's hash (so browsers may keep it for good and a new build never mixes with an old
// one), brotli and gzip copies beside it, the page with the table of files it loads, the web app
// manifest with its icons, and the service worker that keeps the files for offline play.
// Usage: node web/pack.mjs <build dir with decoy.js> <site dir>
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { writeIcons } from "./icons.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const [from, to] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!from || !to) {
  console.error("usage: node web/pack.mjs <build dir> <site dir>");
  process.exit(2);
}
const recast = path.join(here, "node_modules/@recast-navigation/wasm/dist");
// What the page loads, by the name the game knows it by.
const gameFiles = {
  "decoy.js": path.join(from, "decoy.js"),
  "decoy.wasm": path.join(from, "decoy.wasm"),
  "decoy.data": path.join(from, "decoy.data"),
  "recast.js": path.join(recast, "recast-navigation.wasm.js"),
  "recast.wasm": path.join(recast, "recast-navigation.wasm.wasm"),
};
const compressible = /\.(js|wasm|data|html|json|webmanifest)$/;

fs.mkdirSync(to, { recursive: true });
const keep = new Set();
// A file of the site: written when new, with its compressed copies where they are smaller.
function put(name, body) {
  const file = path.join(to, name);
  keep.add(name);
  const same = fs.existsSync(file) && fs.readFileSync(file).equals(body);
  if (!same) fs.writeFileSync(file, body);
  if (!compressible.test(name)) return;
  const variants = [
    [".br", () => zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })],
    [".gz", () => zlib.gzipSync(body, { level: 9 })],
  ];
  for (const [ext, squeeze] of variants) {
    if (same && fs.existsSync(file + ext)) { keep.add(name + ext); continue; }
    const small = squeeze();
    if (small.length < body.length) { fs.writeFileSync(file + ext, small); keep.add(name + ext); }
    else fs.rmSync(file + ext, { force: true });
  }
}
const hashOf = (body) => crypto.createHash("sha256").update(body).digest("hex").slice(0, 12);

const table = {};
for (const [name, file] of Object.entries(gameFiles)) {
  const body = fs.readFileSync(file);
  const ext = path.extname(name);
  const url = `${path.basename(name, ext)}.${hashOf(body)}${ext}`;
  put(url, body);
  table[name] = { url, size: body.length };
}

const icons = writeIcons(path.join(to, "icons"));
for (const icon of icons) { icon.src = `icons/${icon.src}`; keep.add(icon.src); }
const manifest = {
  name: "Decoy",
  short_name: "Decoy",
  description: "Sneak past the guards, become the furniture, reach the exit.",
  start_url: "./?scene=0",
  scope: "./",
  display: "standalone",
  orientation: "portrait",
  background_color: "#16181d",
  theme_color: "#16181d",
  icons,
};
put("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

const page = fs.readFileSync(path.join(here, "index.html"), "utf8")
  .replace("/*GAME_FILES*/null", JSON.stringify(table));
put("index.html", Buffer.from(page));

// The worker's version is the whole site's: any change to a file gives a new cache.
const offline = ["./", "index.html", "manifest.webmanifest", ...icons.map((i) => i.src),
  ...Object.values(table).map((f) => f.url)];
const version = hashOf(Buffer.from(JSON.stringify([page, manifest, table])));
const worker = fs.readFileSync(path.join(here, "sw.js"), "utf8")
  .replace("/*VERSION*/\"dev\"", JSON.stringify(`decoy-${version}`))
  .replace("/*FILES*/[]", JSON.stringify(offline));
put("sw.js", Buffer.from(worker));

// Files of earlier builds go: the site holds one build.
for (const name of fs.readdirSync(to))
  if (!keep.has(name) && fs.statSync(path.join(to, name)).isFile()) fs.rmSync(path.join(to, name));

const sizes = (names) => names.reduce((s, n) => {
  const f = path.join(to, n);
  const size = (ext) => (fs.existsSync(f + ext) ? fs.statSync(f + ext).size : fs.statSync(f).size);
  return { raw: s.raw + size(""), gzip: s.gzip + size(".gz"), brotli: s.brotli + size(".br") };
}, { raw: 0, gzip: 0, brotli: 0 });
const first = sizes(["index.html", "manifest.webmanifest", "sw.js", ...icons.map((i) => i.src), ...Object.values(table).map((f) => f.url)]);
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
console.log(`pack: ${to} (version ${version}): a first visit fetches ${kb(first.raw)} raw, ` +
            `${kb(first.gzip)} gzip, ${kb(first.brotli)} brotli`);
