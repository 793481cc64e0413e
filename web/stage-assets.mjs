// The assets as the browser build packs them, smaller than the tree's: JSON without its layout
// whitespace, the tutorial clips' sprite sheets with a 256-colour palette (pngquant, when it is
// installed), and the font cut down to the glyphs the game can show (fontTools, when installed):
// printable ASCII and every other character in the scenes' and the code's texts. The desktop
// reads the tree and the system's font as they are. Files are rewritten only when they change,
// and the stamp file says when it last ran.
// Usage: node web/stage-assets.mjs <source dir> <assets dir> <font file> <out dir>
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

const [source, assets, font, out] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!out) {
  console.error("usage: node web/stage-assets.mjs <source dir> <assets dir> <font file> <out dir>");
  process.exit(2);
}
let changed = false;
const write = (file, body) => {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(body)) return;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, body);
  changed = true;
};
const tool = (cmd, args, input) => {
  try { return execFileSync(cmd, args, { input, stdio: [input ? "pipe" : "ignore", "pipe", "ignore"] }); }
  catch { return null; }
};
const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);

// The assets. A sheet is quantised again only when its source changed (the hashes say).
const staged = path.join(out, "assets");
const hashesFile = path.join(out, "sheet-sources.json");
const hashes = fs.existsSync(hashesFile) ? JSON.parse(fs.readFileSync(hashesFile, "utf8")) : {};
const wanted = new Set();
const texts = [];
const stringsOf = (v) => {
  if (typeof v === "string") texts.push(v);
  else if (v && typeof v === "object") for (const x of Object.values(v)) stringsOf(x);
};
for (const file of walk(assets)) {
  const rel = path.relative(assets, file);
  const to = path.join(staged, rel);
  wanted.add(to);
  const body = fs.readFileSync(file);
  if (file.endsWith(".json")) {
    const value = JSON.parse(body.toString("utf8"));
    stringsOf(value);
    write(to, Buffer.from(JSON.stringify(value)));
  } else if (file.endsWith(".png") && rel.startsWith("videos" + path.sep)) {
    const hash = crypto.createHash("sha256").update(body).digest("hex");
    if (hashes[rel] === hash && fs.existsSync(to)) continue;
    const small = tool("pngquant", ["--quality=60-90", "--speed=1", "--strip", "-"], body);
    write(to, small && small.length < body.length ? small : body);
    hashes[rel] = hash;
  } else {
    write(to, body);
  }
}
fs.writeFileSync(hashesFile, JSON.stringify(hashes, null, 1));
for (const file of fs.existsSync(staged) ? walk(staged) : [])
  if (!wanted.has(file)) { fs.rmSync(file); changed = true; }

// The font: the characters of every text the game has, in the scenes and in the code.
for (const dir of ["game", "engine", "app"])
  for (const file of walk(path.join(source, dir))) if (/\.(cpp|h)$/.test(file)) texts.push(fs.readFileSync(file, "utf8"));
const chars = new Set();
for (let c = 0x20; c < 0x7f; ++c) chars.add(String.fromCharCode(c));
for (const t of texts) for (const ch of t) if (ch.codePointAt(0) > 0x7f) chars.add(ch);
const charsFile = path.join(out, "font-chars.txt");
write(charsFile, Buffer.from([...chars].sort().join("")));
const fontOut = path.join(out, "font.ttf");
if (changed || !fs.existsSync(fontOut)) {
  const args = ["-m", "fontTools.subset", font, `--text-file=${charsFile}`, `--output-file=${fontOut}.new`,
    "--layout-features=kern", "--no-hinting", "--notdef-outline"];
  // Debian's python first: python3-fonttools is installed for it.
  const cut = tool("/usr/bin/python3", args) ?? tool("python3", args);
  if (cut !== null && fs.existsSync(`${fontOut}.new`)) fs.renameSync(`${fontOut}.new`, fontOut);
  else {
    console.warn("stage-assets: fontTools is not installed (python3-fonttools): the whole font goes in");
    fs.copyFileSync(font, fontOut);
  }
  changed = true;
}
// The build runs this when an asset changed: the stamp says it ran.
fs.writeFileSync(path.join(out, "stamp"), String(Date.now()));
