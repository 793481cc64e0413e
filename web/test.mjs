// The browser build in headless Chromium with a phone's screen and touch, played as a person
// would: the first lesson walked with the joystick, coins earned from WATCH AD, and every saved
// value found again after five reloads with a save between each and after a browser restart; a
// second tab neither plays nor saves while the first is open. On the way: the start screen is
// drawn, a tap on the start button starts the level, a drag walks the player, the guards walk on
// the level's baked navigation mesh, the canvas follows a rotation, and a damaged store is told
// and kept aside.
// Usage: node web/test.mjs [build dir]   (Debian's chromium; CHROMIUM=path to override)
import fs from "node:fs";
import path from "node:path";
import { openPhone, phone } from "./phone.mjs";

const dir = path.resolve(process.argv[2] || "build/web/app");
// DECOY_WEB_SHOTS=dir keeps screenshots of the start screen and the level.
const shots = process.env.DECOY_WEB_SHOTS;
const started = Date.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// DECOY_WEB_VERBOSE=1 tells each step as it goes.
const step = (what) => { if (process.env.DECOY_WEB_VERBOSE) console.log(`  ${((Date.now() - started) / 1000).toFixed(1)} s: ${what}`); };
let current = null; // the tab whose console the failure message shows

function fail(why) {
  console.error(`web test: FAILED: ${why}`);
  const tail = (current ? current.lines : []).slice(-15).map((l) => "  " + JSON.stringify(l)).join("\n");
  if (tail) console.error(`last console lines (${current.name}):\n${tail}`);
  process.exitCode = 1;
  throw new Error(why);
}
// Page errors, game errors, and console errors other than the game's own log lines on stderr.
const isBad = (l) => l.type === "page_error" || (l.type === "log" && l.level === "error") ||
  (l.type === "console_error" && !l.text.startsWith("[info]"));

// One tab of the phone: its console as lines (the game's JSON trace lines parsed), and the ways
// the test looks at the game.
class Tab {
  static async open(browser, name, url) {
    const t = new Tab(name, await browser.newPage());
    await t.page.setViewport(phone);
    if (url) await t.page.goto(url, { waitUntil: "load" });
    return t;
  }
  constructor(name, page) {
    this.name = name;
    this.page = page;
    this.lines = [];
    page.on("console", (msg) => {
      const text = msg.text();
      try {
        const j = JSON.parse(text);
        if (j && typeof j === "object") { this.lines.push(j); return; }
      } catch {}
      this.lines.push({ type: msg.type() === "error" ? "console_error" : "console", text });
    });
    page.on("pageerror", (e) => this.lines.push({ type: "page_error", text: String(e) }));
  }
  // The first line from index `from` on that matches.
  async waitFor(what, pred, ms = 30000, from = 0) {
    current = this;
    const end = Date.now() + ms;
    for (;;) {
      const i = this.lines.findIndex((l, k) => k >= from && pred(l));
      if (i >= 0) return this.lines[i];
      if (Date.now() > end) fail(`${this.name}: no ${what} within ${ms / 1000} s`);
      await sleep(50);
    }
  }
  lastOf(type) { return [...this.lines].reverse().find((l) => l.type === type); }
  noErrors(when) {
    const bad = this.lines.filter(isBad);
    if (bad.length) { current = this; fail(`${this.name}: errors ${when}: ${JSON.stringify(bad)}`); }
  }
  pref(key) {
    return this.page.evaluate((k) => Module.ccall("decoy_web_pref_int", "number", ["string"], [k]), key);
  }
  // A UI object's rectangle in CSS pixels, from the game.
  async rectOf(name) {
    const r = JSON.parse(await this.page.evaluate(
      (n) => Module.ccall("decoy_web_rect", "string", ["string"], [n]), name));
    if (!r) { current = this; fail(`${this.name}: no UI object '${name}' on the screen`); }
    const vp = this.page.viewport();
    const [x, y, w, h] = [r[0] * vp.width, r[1] * vp.height, r[2] * vp.width, r[3] * vp.height];
    return { x, y, width: w, height: h, cx: x + w / 2, cy: y + h / 2 };
  }
  async tap(name) {
    await this.page.bringToFront(); // a tab behind another gets no frames, and so no touches
    const r = await this.rectOf(name);
    await this.page.touchscreen.tap(r.cx, r.cy);
  }
  // A reload (or a first load) up to the loaded scene; the lines start afresh.
  async load(url) {
    this.lines = [];
    if (url) await this.page.goto(url, { waitUntil: "load" });
    else await this.page.reload({ waitUntil: "load" });
    await this.waitFor("scene load", (l) => l.type === "scene_loaded");
  }
  // The level scene opens with an interstitial on an even level: it holds the game until closed.
  async pastTheInterstitial() {
    const i = this.lines.findIndex((l) => l.type === "scene_loaded");
    await this.waitFor("the level's interstitial to close", (l) => l.type === "ad_closed", 30000, i);
  }
  // WATCH AD pressed and its ad sat out: 100 coins more, saved and in IndexedDB.
  async earnFromWatchAd() {
    const before = await this.pref("TotalCoins");
    const from = this.lines.length;
    await this.tap("WatchAd");
    await this.waitFor("the rewarded ad's reward", (l) => l.type === "ad_reward", 15000, from);
    const rewarded = this.lines.length;
    await this.waitFor("the reward synced to IndexedDB", (l) => l.type === "web_synced", 15000, rewarded);
    const after = await this.pref("TotalCoins");
    if (after !== before + 100) fail(`${this.name}: WATCH AD took the coins from ${before} to ${after}, not +100`);
    return after;
  }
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

// A drag up on the joystick, held for ms.
async function walkForward(tab, ms) {
  const pad = await tab.rectOf("Joystick");
  const stick = { x: pad.cx, y: pad.y + pad.height * 0.6 };
  await tab.page.touchscreen.touchStart(stick.x, stick.y);
  for (let i = 1; i <= 10; ++i) {
    await tab.page.touchscreen.touchMove(stick.x, stick.y - i * 12);
    await sleep(30);
  }
  await sleep(ms);
}

const site = await openPhone(dir);
const report = [];
try {
  // A fresh profile opens on the tutorial; the first lesson is walked to its flag with the joystick,
  // which stores it as complete and reloads the tutorial on the second lesson.
  const tab = await Tab.open(site.browser, "tab 1");
  await tab.load(`${site.origin}/`);
  const frame = await tab.waitFor("frame report", (l) => l.type === "web_frame");
  if (frame.canvas_w !== phone.width * 3 || frame.canvas_h !== phone.height * 3)
    fail(`the canvas is ${frame.canvas_w}x${frame.canvas_h}, not the phone's ${phone.width * 3}x${phone.height * 3}`);
  tab.noErrors("while loading");
  step("tutorial loaded");
  const lessonAt = tab.lines.length;
  await walkForward(tab, 0);
  await tab.waitFor("the first lesson complete", (l) => l.type === "scene_loaded", 40000, lessonAt);
  await tab.page.touchscreen.touchEnd();
  await tab.waitFor("the lesson synced to IndexedDB", (l) => l.type === "web_synced", 15000, lessonAt);
  if ((await tab.pref("Walk_isComplete")) !== 1) fail("the walk lesson is not stored as complete");

  step("lesson 1 complete");
  // The level scene: its start screen is drawn, WATCH AD pays and saves.
  await tab.load(site.url);
  await tab.pastTheInterstitial();
  const levelBefore = await tab.pref("CurrentLevel");
  if (shots) await tab.page.screenshot({ path: path.join(shots, "web-start.png") });
  const label = await tab.rectOf("LevelText");
  const onStart = await pixelsOf(tab.page, label);
  if (onStart.share < 0.01 || onStart.share > 0.6)
    fail(`the level label's box does not look like text (${(onStart.share * 100).toFixed(1)}% far pixels)`);
  step("level scene past its interstitial");
  let coins = await tab.earnFromWatchAd();
  step(`${coins} coins`);

  // Five reloads, each finding everything saved so far and saving once more.
  for (let i = 1; i <= 5; ++i) {
    await tab.load();
    const [walk, c, level] = [await tab.pref("Walk_isComplete"), await tab.pref("TotalCoins"), await tab.pref("CurrentLevel")];
    if (walk !== 1 || c !== coins || level !== levelBefore)
      fail(`reload ${i}: lesson ${walk}, ${c} coins, level ${level}; expected 1, ${coins}, ${levelBefore}`);
    await tab.pastTheInterstitial();
    coins = await tab.earnFromWatchAd();
    step(`reload ${i}: ${coins} coins`);
  }
  tab.noErrors("over the reloads");
  report.push(`lesson 1 and ${coins} coins kept over 5 reloads with a save between each`);

  // A second tab of the game says it is open elsewhere, and neither loads nor saves; once the
  // first closes it takes over with the first one's progress, the last coins included.
  const second = await Tab.open(site.browser, "tab 2", site.url);
  await second.waitFor("the open-elsewhere notice", (l) => l.type === "web_store_busy", 15000);
  const notice = await second.page.$eval("#elsewhere", (e) => getComputedStyle(e).display !== "none" && e.innerText);
  if (!notice || !/open in another tab/.test(notice)) fail(`tab 2 shows no open-elsewhere notice: ${notice}`);
  coins = await tab.earnFromWatchAd();
  step("tab 2 waits");
  await sleep(1500);
  if (second.lines.some((l) => l.type === "scene_loaded")) fail("tab 2 started the game while tab 1 had it open");
  await tab.page.close();
  await second.page.bringToFront();
  await second.waitFor("tab 2 to start once tab 1 closed", (l) => l.type === "scene_loaded", 30000);
  if ((await second.pref("TotalCoins")) !== coins)
    fail(`tab 2 took over with ${await second.pref("TotalCoins")} coins, not tab 1's ${coins}`);
  report.push("a second tab waited and took over with the first one's coins");

  // A tap on the start button starts the level, and the start screen goes.
  const play = second;
  await play.pastTheInterstitial();
  await play.tap("TapToStart");
  await play.waitFor("level start", (l) => JSON.stringify(l).includes("Level_Start"), 10000);
  // A loaded machine draws few frames a second in software: give the start screen time to go.
  for (let end = Date.now() + 10000; ;) {
    await sleep(300);
    const inGame = await pixelsOf(play.page, label);
    if (difference(onStart.sample, inGame.sample) >= 5) break;
    if (Date.now() > end) fail("the level label is still there 10 s after the start");
  }

  // A drag up on the joystick walks the player forward.
  await sleep(300);
  const p0 = play.lastOf("web_player");
  await walkForward(play, 2000);
  if (shots) await play.page.screenshot({ path: path.join(shots, "web-level.png") });
  await play.page.touchscreen.touchEnd();
  await sleep(1100);
  const p1 = play.lastOf("web_player");
  play.noErrors("after the first touches");
  if (!p0 || !p1) fail("no player positions in the trace");
  const moved = Math.hypot(p1.x - p0.x, p1.z - p0.z);
  if (moved < 0.5) fail(`the player moved ${moved.toFixed(2)} m under the joystick`);
  report.push(`player moved ${moved.toFixed(2)} m`);

  // The guards walk on the level's baked mesh, not one built at load.
  const baked = await play.page.evaluate(() => Module.ccall("decoy_web_nav_baked", "number", [], []));
  if (baked !== 1) fail("the navigation mesh was built at load, not read from the level's baked file");
  const guards = new Map();
  for (const l of play.lines.filter((x) => x.type === "web_agent")) {
    const g = guards.get(l.name) || { first: l, onMesh: true, farthest: 0 };
    g.farthest = Math.max(g.farthest, Math.hypot(l.x - g.first.x, l.z - g.first.z));
    g.onMesh = g.onMesh && l.onMesh;
    guards.set(l.name, g);
  }
  if (guards.size === 0) fail("no agents in the trace");
  // Guards patrol back and forth: how far each got from where it was first seen.
  const walked = [...guards.values()].filter((g) => g.onMesh && g.farthest > 0.5);
  if (walked.length === 0) fail(`no guard walked: ${JSON.stringify([...guards.values()])}`);
  report.push(`${walked.length} guard(s) walked on the baked mesh`);
  const frames = play.lines.filter((l) => l.type === "web_frame");

  // Closed and opened again on the same profile: every saved value is there.
  coins = await play.pref("TotalCoins");
  const level = await play.pref("CurrentLevel");
  await site.restart();
  const reopened = await Tab.open(site.browser, "after the restart");
  await reopened.load(site.url);
  const kept = [await reopened.pref("Walk_isComplete"), await reopened.pref("TotalCoins"), await reopened.pref("CurrentLevel")];
  if (kept[0] !== 1 || kept[1] !== coins || kept[2] !== level)
    fail(`after the browser restart: lesson ${kept[0]}, ${kept[1]} coins, level ${kept[2]}; expected 1, ${coins}, ${level}`);
  report.push("all of it kept over a browser restart");

  // Turned to landscape, the canvas follows.
  await reopened.page.setViewport({ ...phone, width: phone.height, height: phone.width });
  const turned = reopened.lines.length;
  await reopened.waitFor("landscape canvas", (l) => l.type === "web_frame" &&
    l.canvas_w === phone.height * 3 && l.canvas_h === phone.width * 3, 15000, turned);
  reopened.noErrors("after the restart");

  // A store damaged in IndexedDB is said once and kept aside, as on the desktop, and the game runs.
  await reopened.page.evaluate(() => new Promise((resolve, reject) => {
    Module.FS.unlink("/data/prefs.json");
    Module.FS.writeFile("/data/prefs.json", '{"ints": {"CurrentLevel": ');
    Module.FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await reopened.load();
  const told = reopened.lines.filter((l) => l.type === "log" && l.level === "error");
  if (!told.some((l) => /^preferences: .*; kept as '.*damaged/.test(l.text)) ||
      !told.every((l) => l.text.startsWith("preferences: ")) || reopened.lines.some((l) => l.type === "page_error"))
    fail(`a damaged store was not told and kept aside: ${JSON.stringify(told)}`);
  const aside = await reopened.page.evaluate(() => Module.FS.readdir("/data").filter((n) => n.includes("damaged")));
  if (aside.length !== 1) fail(`the damaged store is not kept aside in /data: ${JSON.stringify(aside)}`);
  if (process.env.DECOY_WEB_LOG)
    fs.writeFileSync(process.env.DECOY_WEB_LOG, reopened.lines.map((l) => JSON.stringify(l)).join("\n") + "\n");

  const avg = (k) => frames.reduce((s, f) => s + f[k], 0) / frames.length;
  console.log(`web test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s: level label ` +
              `${(onStart.share * 100).toFixed(1)}% text pixels, ${report.join(", ")}, ` +
              `canvas followed the rotation, a damaged store kept aside; ` +
              `frame ${avg("frame_ms").toFixed(2)} ms (${(1000 / avg("frame_ms")).toFixed(1)} fps), ` +
              `game step ${avg("step_ms").toFixed(3)} ms`);
} catch (e) {
  if (!process.exitCode) { console.error(`web test: FAILED: ${e.stack || e}`); process.exitCode = 1; }
} finally {
  await site.close();
}
