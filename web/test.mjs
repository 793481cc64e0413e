// The browser build in headless Chromium with a phone's screen and touch: the page loads, the
// start screen is up, a tap on the start button starts the level, a drag on the joystick moves
// the player, the guards walk on the level's baked navigation mesh, and the level number and coins
// survive a reload; a damaged store is told and kept aside.
// Usage: node web/test.mjs [build dir]   (Debian's chromium; CHROMIUM=path to override)
import fs from "node:fs";
import path from "node:path";
import { openPhone, phone } from "./phone.mjs";

const dir = path.resolve(process.argv[2] || "build/web/app");
// DECOY_WEB_SHOTS=dir keeps screenshots of the start screen and the level.
const shots = process.env.DECOY_WEB_SHOTS;
const started = Date.now();
let lines = [];

function fail(why) {
  console.error(`web test: FAILED: ${why}`);
  const tail = lines.slice(-15).map((l) => "  " + JSON.stringify(l)).join("\n");
  if (tail) console.error(`last console lines:\n${tail}`);
  process.exitCode = 1;
  throw new Error(why);
}
async function waitFor(what, pred, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const hit = lines.find(pred);
    if (hit) return hit;
    if (Date.now() > end) fail(`no ${what} within ${ms / 1000} s`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
// Page errors, game errors, and console errors other than the game's own log lines on stderr.
const isBad = (l) => l.type === "page_error" || (l.type === "log" && l.level === "error") ||
  (l.type === "console_error" && !l.text.startsWith("[info]"));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const lastOf = (type) => [...lines].reverse().find((l) => l.type === type);
// A UI object's rectangle in CSS pixels, from the game.
async function rectOf(page, name) {
  const r = JSON.parse(await page.evaluate((n) => Module.ccall("decoy_web_rect", "string", ["string"], [n]), name));
  if (!r) fail(`no UI object '${name}' on the screen`);
  const [x, y, w, h] = [r[0] * phone.width, r[1] * phone.height, r[2] * phone.width, r[3] * phone.height];
  return { x, y, width: w, height: h, cx: x + w / 2, cy: y + h / 2 };
}
// Of the pixels in a screenshot of the rectangle: the share far from the rectangle's most common
// colour (text on a plain ground gives some), and the raw pixels to compare two shots.
async function pixelsOf(page, r) {
  const clip = { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };
  const png = await page.screenshot({ clip, encoding: "base64" });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const k = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const top = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
    const base = [(top >> 8) * 16 + 8, ((top >> 4) & 15) * 16 + 8, (top & 15) * 16 + 8];
    let far = 0;
    for (let i = 0; i < px.length; i += 4)
      if (Math.abs(px[i] - base[0]) + Math.abs(px[i + 1] - base[1]) + Math.abs(px[i + 2] - base[2]) > 150) ++far;
    return { share: far / (px.length / 4), sample: Array.from(px.filter((_, i) => i % 4 !== 3)) };
  }, png);
}
const difference = (a, b) => {
  let d = 0;
  for (let i = 0; i < a.length; ++i) d += Math.abs(a[i] - b[i]);
  return d / a.length;
};

const { url, browser, close } = await openPhone(dir);
try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  page.on("console", (msg) => {
    const text = msg.text();
    try {
      const j = JSON.parse(text);
      if (j && typeof j === "object") { lines.push(j); return; }
    } catch {}
    lines.push({ type: msg.type() === "error" ? "console_error" : "console", text });
  });
  page.on("pageerror", (e) => lines.push({ type: "page_error", text: String(e) }));
  const pref = (key) => page.evaluate((k) => Module.ccall("decoy_web_pref_int", "number", ["string"], [k]), key);

  // Loads, with the start screen up and the canvas filling the phone's screen.
  await page.goto(url, { waitUntil: "load" });
  await waitFor("scene load", (l) => l.type === "scene_loaded");
  const frame = await waitFor("frame report", (l) => l.type === "web_frame");
  if (frame.canvas_w !== phone.width * 3 || frame.canvas_h !== phone.height * 3)
    fail(`the canvas is ${frame.canvas_w}x${frame.canvas_h}, not the phone's ${phone.width * 3}x${phone.height * 3}`);
  const errors = lines.filter(isBad);
  if (errors.length) fail(`errors while loading: ${JSON.stringify(errors)}`);
  // A first run's level opens with its interstitial, which holds the game until it closes.
  await waitFor("the level's interstitial to close", (l) => l.type === "ad_closed", 30000);
  const levelBefore = await pref("CurrentLevel");

  if (shots) await page.screenshot({ path: path.join(shots, "web-start.png") });
  // The start screen is drawn: the level label shows text.
  const label = await rectOf(page, "LevelText");
  const onStart = await pixelsOf(page, label);
  if (onStart.share < 0.01 || onStart.share > 0.6)
    fail(`the level label's box does not look like text (${(onStart.share * 100).toFixed(1)}% far pixels)`);

  const before = lines.filter(isBad);
  if (before.length) fail(`errors: ${JSON.stringify(before)}`);

  // A tap on the start button starts the level, and the start screen goes.
  const start = await rectOf(page, "TapToStart");
  await page.touchscreen.tap(start.cx, start.cy);
  await waitFor("level start", (l) => JSON.stringify(l).includes("Level_Start"), 10000);
  // A loaded machine draws few frames a second in software: give the start screen time to go.
  for (let end = Date.now() + 10000; ;) {
    await sleep(300);
    const inGame = await pixelsOf(page, label);
    if (difference(onStart.sample, inGame.sample) >= 5) break;
    if (Date.now() > end) fail("the level label is still there 10 s after the start");
  }

  // A drag up on the joystick walks the player forward.
  await sleep(300);
  const p0 = lastOf("web_player");
  const pad = await rectOf(page, "Joystick");
  const stick = { x: pad.cx, y: pad.y + pad.height * 0.6 };
  await page.touchscreen.touchStart(stick.x, stick.y);
  for (let i = 1; i <= 10; ++i) {
    await page.touchscreen.touchMove(stick.x, stick.y - i * 12);
    await sleep(30);
  }
  await sleep(2000);
  if (shots) await page.screenshot({ path: path.join(shots, "web-level.png") });
  await page.touchscreen.touchEnd();
  await sleep(1100);
  const p1 = lastOf("web_player");
  const afterTouch = lines.filter(isBad);
  if (afterTouch.length) fail(`errors after the first touches: ${JSON.stringify(afterTouch)}`);
  if (!p0 || !p1) fail("no player positions in the trace");
  const moved = Math.hypot(p1.x - p0.x, p1.z - p0.z);
  if (moved < 0.5) fail(`the player moved ${moved.toFixed(2)} m under the joystick`);

  // The guards walk on the level's baked mesh, not one built at load.
  const baked = await page.evaluate(() => Module.ccall("decoy_web_nav_baked", "number", [], []));
  if (baked !== 1) fail("the navigation mesh was built at load, not read from the level's baked file");

  // The guards are on the mesh and walk.
  const guards = new Map();
  for (const l of lines.filter((x) => x.type === "web_agent")) {
    const g = guards.get(l.name) || { first: l, onMesh: true, farthest: 0 };
    g.farthest = Math.max(g.farthest, Math.hypot(l.x - g.first.x, l.z - g.first.z));
    g.onMesh = g.onMesh && l.onMesh;
    guards.set(l.name, g);
  }
  if (guards.size === 0) fail("no agents in the trace");
  // Guards patrol back and forth: how far each got from where it was first seen.
  const walked = [...guards.values()].filter((g) => g.onMesh && g.farthest > 0.5);
  if (walked.length === 0) fail(`no guard walked: ${JSON.stringify([...guards.values()])}`);

  // Coins and the next level, saved as the game saves them (the scene reload flushes the store);
  // the walk may have picked a coin up, so the coins count from here.
  const coinsBeforeCall = await pref("TotalCoins");
  await page.evaluate(() => {
    Module.ccall("decoy_web_add_coins", null, ["number"], [25]);
    Module.ccall("decoy_web_call", "number", ["string", "string", "string"], ["GameManager", "GameManager", "NextButton"]);
  });
  const savedAt = lines.length;
  await waitFor("saved progress in IndexedDB", (l, i) => i >= savedAt && l.type === "web_synced", 15000);
  const level = await pref("CurrentLevel");
  const coins = await pref("TotalCoins");
  if (level !== levelBefore + 1 || coins !== coinsBeforeCall + 25)
    fail(`the game holds level ${level} and ${coins} coins, expected ${levelBefore + 1} and ${coinsBeforeCall + 25}`);

  // ...and still there after a reload.
  const frames = lines.filter((l) => l.type === "web_frame");
  lines = [];
  await page.reload({ waitUntil: "load" });
  await waitFor("scene load after the reload", (l) => l.type === "scene_loaded");
  const levelAfter = await pref("CurrentLevel");
  const coinsAfter = await pref("TotalCoins");
  if (levelAfter !== level || coinsAfter !== coins)
    fail(`after the reload: level ${levelAfter} and ${coinsAfter} coins, expected ${level} and ${coins}`);

  // Turned to landscape, the canvas follows.
  await page.setViewport({ ...phone, width: phone.height, height: phone.width });
  const turned = lines.length;
  const wide = await waitFor("landscape canvas", (l, i) => i >= turned && l.type === "web_frame" &&
                             l.canvas_w === phone.height * 3 && l.canvas_h === phone.width * 3, 15000);
  if (!wide) fail("the canvas did not follow the rotation");

  const bad = lines.filter(isBad);
  if (bad.length) fail(`errors after the reload: ${JSON.stringify(bad)}`);

  // A store damaged in IndexedDB is said once and kept aside, as on the desktop, and the game runs.
  await page.evaluate(() => new Promise((resolve, reject) => {
    Module.FS.unlink("/data/prefs.json");
    Module.FS.writeFile("/data/prefs.json", '{"ints": {"CurrentLevel": ');
    Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  lines = [];
  await page.reload({ waitUntil: "load" });
  await waitFor("scene load with a damaged store", (l) => l.type === "scene_loaded");
  const told = lines.filter((l) => l.type === "log" && l.level === "error");
  if (!told.some((l) => /^preferences: .*; kept as '.*damaged/.test(l.text)) ||
      !told.every((l) => l.text.startsWith("preferences: ")) || lines.some((l) => l.type === "page_error"))
    fail(`a damaged store was not told and kept aside: ${JSON.stringify(told)}`);
  const kept = await page.evaluate(() => Module.FS.readdir("/data").filter((n) => n.includes("damaged")));
  if (kept.length !== 1) fail(`the damaged store is not kept aside in /data: ${JSON.stringify(kept)}`);
  if (process.env.DECOY_WEB_LOG) fs.writeFileSync(process.env.DECOY_WEB_LOG, lines.map((l) => JSON.stringify(l)).join("\n") + "\n");

  const avg = (k) => frames.reduce((s, f) => s + f[k], 0) / frames.length;
  console.log(`web test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s: level label ` +
              `${(onStart.share * 100).toFixed(1)}% text pixels, player moved ` +
              `${moved.toFixed(2)} m, ${walked.length} guard(s) walked on the baked mesh, level ${level} and ${coins} coins kept, ` +
              `canvas followed the rotation, a damaged store kept aside; ` +
              `frame ${avg("frame_ms").toFixed(2)} ms (${(1000 / avg("frame_ms")).toFixed(1)} fps), ` +
              `game step ${avg("step_ms").toFixed(3)} ms`);
} catch (e) {
  if (!process.exitCode) { console.error(`web test: FAILED: ${e.stack || e}`); process.exitCode = 1; }
} finally {
  await close();
}
