// The browser build in headless Chromium with a phone's screen and touch, played as a person
// would: the first lesson walked with the joystick, coins earned from WATCH AD, and every saved
// value found again after five reloads with a save between each and after a browser restart; a
// second tab neither plays nor saves while the first is open. On the way: the start screen is
// drawn, a tap on the start button starts the level, a drag walks the player, the guards walk on
// the level's baked navigation mesh, the canvas follows a rotation, and a damaged store is told
// and kept aside.
// Usage: node web/test.mjs [build dir]   (Debian's chromium; CHROMIUM=path to override)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { openPhone, phone } from "./phone.mjs";

const dir = path.resolve(process.argv[2] || "build/web/site");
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
// Headless Chromium in fullscreen (asked for on the first tap) notes that it let touches through
// uncancelled; the touches reach the game all the same.
const isBad = (l) => l.type === "page_error" || (l.type === "log" && l.level === "error") ||
  (l.type === "console_error" && !l.text.startsWith("[info]") && !l.text.startsWith("Ignored attempt to cancel a touch"));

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
        if (j && typeof j === "object") { this.lines.push(Object.assign(j, { wall: Date.now() })); return; }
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
  // A UI object's rectangle in the page's CSS pixels, from the game (shown: active).
  async rectOf(name) {
    const [r, box] = await this.page.evaluate((n) => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return [JSON.parse(Module.ccall("decoy_web_rect", "string", ["string"], [n])), [b.left, b.top, b.width, b.height]];
    }, name);
    if (!r) { current = this; fail(`${this.name}: no UI object '${name}' on the screen`); }
    const [x, y, w, h] = [box[0] + r[0] * box[2], box[1] + r[1] * box[3], r[2] * box[2], r[3] * box[3]];
    return { name, x, y, width: w, height: h, cx: x + w / 2, cy: y + h / 2, shown: r[4] !== 0 };
  }
  // The canvas's box on the page once its drawing buffer is the page's size at w x h CSS px.
  async canvasOf(w, h) {
    const line = this.lines.length;
    await this.waitFor(`a ${w}x${h} canvas`, (l) => l.type === "web_frame" &&
      l.canvas_w === Math.round(w * l.pixel_ratio) && l.canvas_h === Math.round(h * l.pixel_ratio), 15000, line);
  }
  // A tap on the middle of a UI object.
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
  // Back in front after another tab: the game waits under its pause screen until Resume.
  async resume() {
    await this.page.bringToFront();
    if (await this.page.evaluate(() => Module.ccall("decoy_web_paused", "number", [], []))) await this.tap("pause:0");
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

// The phone's layout as drawn: every button a fingertip (48 CSS px) each way at least; the
// shown ones inside the canvas, off the banner ad, and no two overlapping.
const upgradeNames = ["Move Speed", "Disguise Time", "Disguised Speed", "Weapon Power"];
const startScreen = ["GameTitle", "Tagline", "LevelText", "TapToStart", "CoinPanel", "WatchAd", "SkipUpgrades",
  "pause:touch", ...upgradeNames];
const buttons = ["TapToStart", "WatchAd", "SkipUpgrades", ...upgradeNames.map((n) => `Buy ${n}`), "ClaimButton",
  "NextButton", "RetryButton", "pause:touch"];
async function checkLayout(tab, where, laidOut, targets) {
  const box = await tab.page.$eval("#canvas", (c) => JSON.parse(JSON.stringify(c.getBoundingClientRect())));
  const banner = JSON.parse(await tab.page.evaluate(() => Module.ccall("decoy_web_rect", "string", ["string"], ["ad:banner"])))
    ? await tab.rectOf("ad:banner") : null;
  const cross = (a, b) => a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5;
  const sizes = [];
  for (const n of targets) {
    const r = await tab.rectOf(n);
    sizes.push(`${n} ${r.width.toFixed(0)}x${r.height.toFixed(0)}`);
    if (r.width < 48 || r.height < 48) fail(`${where}: ${n} is ${r.width.toFixed(1)}x${r.height.toFixed(1)} CSS px, under a fingertip's 48`);
  }
  const shown = [];
  for (const n of laidOut) {
    const r = await tab.rectOf(n);
    if (!r.shown) continue;
    if (r.x < box.left - 0.5 || r.y < box.top - 0.5 || r.x + r.width > box.right + 0.5 || r.y + r.height > box.bottom + 0.5)
      fail(`${where}: ${n} (${JSON.stringify(r)}) is not inside the canvas ${JSON.stringify(box)}`);
    if (banner && cross(r, banner)) fail(`${where}: the banner ad covers ${n}`);
    for (const o of shown) if (cross(r, o)) fail(`${where}: ${n} overlaps ${o.name}: ${JSON.stringify([r, o])}`);
    shown.push(r);
  }
  if (!banner) fail(`${where}: no banner ad to keep clear of`);
  return { sizes, shown: shown.map((r) => r.name) };
}
// The safe area's insets as a phone with a notch and a home indicator gives them (the page reads
// them through its own variables), and the canvas at the size left inside them.
async function withInsets(tab, insets) {
  await tab.page.evaluate((i) => {
    for (const side of ["top", "right", "bottom", "left"])
      document.documentElement.style.setProperty(`--inset-${side}`, `${i[side] || 0}px`);
  }, insets);
  const vp = tab.page.viewport();
  await tab.canvasOf(vp.width - (insets.left || 0) - (insets.right || 0), vp.height - (insets.top || 0) - (insets.bottom || 0));
}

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

// How far (m) the player walks under two seconds of the joystick pushed up, a screenshot taken
// on the way.
async function walkedFor2s(tab, shot) {
  const p0 = tab.lastOf("web_player");
  await walkForward(tab, 2000);
  if (shots) await tab.page.screenshot({ path: path.join(shots, shot) });
  await tab.page.touchscreen.touchEnd();
  await sleep(1100);
  const p1 = tab.lastOf("web_player");
  if (!p0 || !p1) fail(`${tab.name}: no player positions in the trace`);
  return Math.hypot(p1.x - p0.x, p1.z - p0.z);
}

// The same scene, seed and input in the window (the desktop build under Xvfb) and in the browser,
// pictured after the same number of steps: the two pictures, and how far apart they are.
const desktop = process.env.DECOY_DESKTOP || path.resolve("build/default/app/decoy");
async function samePicture(browser, script, frames, name) {
  if (!fs.existsSync(desktop)) fail(`no desktop build at ${desktop} to compare with (build the default preset, or set DECOY_DESKTOP)`);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "decoy-picture-"));
  const input = path.join(scratch, "input.json");
  fs.writeFileSync(input, JSON.stringify(script));
  const window = (n) => {
    const png = path.join(scratch, `window-${n}.png`);
    execFileSync("xvfb-run", ["-a", desktop, "--scene", "1", "--seed", "7", "--frames", String(n), "--window",
      `${phone.width}x${phone.height}`, "--data-dir", path.join(scratch, `data-${n}`), "--input", input,
      "--screenshot", png], { stdio: "ignore", env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
    return fs.readFileSync(png).toString("base64");
  };
  const context = await browser.createBrowserContext(); // a profile of its own, as fresh as the data folder
  const t = new Tab(`picture ${name}`, await context.newPage());
  await t.page.setViewport({ ...phone, deviceScaleFactor: 1 });
  await t.page.goto(`${site.origin}/?scene=1&seed=7&frames=${frames}&input=${encodeURIComponent(JSON.stringify(script))}`);
  const drawn = window(frames);
  await t.waitFor("the held picture", (l) => l.type === "web_held", 120000);
  await sleep(300);
  const shot = await t.page.screenshot({ encoding: "base64" });
  t.noErrors("while drawing the picture");
  if (shots) fs.writeFileSync(path.join(shots, `web-${name}.png`), Buffer.from(shot, "base64"));
  const result = { window: drawn, browser: shot, page: t.page, scratch, at: window };
  result.close = async () => { await context.close(); fs.rmSync(scratch, { recursive: true, force: true }); };
  return result;
}
// Per pixel, the largest channel difference: the mean and the share of pixels over 48; and the
// pixels of each picture that are plainly red (a fan that sees the player).
function comparePictures(page, a, b) {
  return page.evaluate(async (a, b) => {
    const decode = async (data) => {
      const img = new Image();
      img.src = "data:image/png;base64," + data;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const ctx = c.getContext("2d");
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, img.width, img.height);
    };
    const [x, y] = [await decode(a), await decode(b)];
    if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} vs ${y.width}x${y.height}` };
    let sum = 0, over = 0, redA = 0, redB = 0;
    const red = (p, i) => p[i] > 120 && p[i] > p[i + 1] + 50 && p[i] > p[i + 2] + 50;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
                         Math.abs(x.data[i + 2] - y.data[i + 2]));
      sum += d;
      if (d > 48) ++over;
      redA += red(x.data, i);
      redB += red(y.data, i);
    }
    const n = x.data.length / 4;
    return { mean: sum / n, over: over / n, redA: redA / n, redB: redB / n };
  }, a, b);
}

const site = await openPhone(dir);
const report = [];
try {
  // A fresh profile opens on the tutorial; the first lesson is walked to its flag with the joystick,
  // which stores it as complete and reloads the tutorial on the second lesson.
  const tab = await Tab.open(site.browser, "tab 1");
  await tab.load(`${site.origin}/`);
  // The first visit: what the server sent until the service worker has the game for offline play.
  const worker = await tab.page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    for (let end = Date.now() + 20000; !navigator.serviceWorker.controller && Date.now() < end;)
      await new Promise((r) => setTimeout(r, 100));
    return { active: !!reg.active, controller: navigator.serviceWorker.controller?.scriptURL || null };
  });
  if (!worker.active || !worker.controller || !worker.controller.endsWith("/sw.js"))
    fail(`the service worker does not control the page: ${JSON.stringify(worker)}`);
  const firstVisit = { ...site.server.sent };
  const frame = await tab.waitFor("frame report", (l) => l.type === "web_frame");
  // The drawing buffer: the page's size at the chosen pixel ratio, at most 2 of the phone's 3.
  const ratio = frame.pixel_ratio;
  if (!(ratio >= 1 && ratio <= 2) || frame.canvas_w !== Math.round(phone.width * ratio) ||
      frame.canvas_h !== Math.round(phone.height * ratio))
    fail(`the canvas is ${frame.canvas_w}x${frame.canvas_h} at pixel ratio ${ratio}, not the phone's ${phone.width}x${phone.height} at 1 to 2`);
  tab.noErrors("while loading");
  step("tutorial loaded");
  const skip = await checkLayout(tab, "the tutorial", ["Skip", "pause:touch"], ["Skip"]);
  report.push(`upright ${skip.sizes.join(", ")}`);
  if (shots) await tab.page.screenshot({ path: path.join(shots, "web-tutorial.png") });
  const lessonAt = tab.lines.length;
  await walkForward(tab, 0);
  await tab.waitFor("the first lesson complete", (l) => l.type === "scene_loaded", 40000, lessonAt);
  await tab.page.touchscreen.touchEnd();
  await tab.waitFor("the lesson synced to IndexedDB", (l) => l.type === "web_synced", 15000, lessonAt);
  if ((await tab.pref("Walk_isComplete")) !== 1) fail("the walk lesson is not stored as complete");

  step("lesson 1 complete");
  // The level scene: its start screen is drawn, WATCH AD pays and saves. A visit after the first
  // fetches nothing again: the page is asked for and answered "not modified", the rest is kept.
  const before = { ...site.server.sent };
  await tab.load(site.url);
  await tab.pastTheInterstitial();
  const repeatBytes = site.server.sent.bytes - before.bytes;
  if (repeatBytes !== 0) fail(`a repeat visit fetched ${repeatBytes} bytes again`);
  report.push(`first visit ${(firstVisit.bytes / 1024).toFixed(0)} KB in ${firstVisit.responses} responses, ` +
              `repeat visit ${repeatBytes} bytes (${site.server.sent.notModified - before.notModified} not modified)`);
  const levelBefore = await tab.pref("CurrentLevel");
  // The interstitial's 180 frames are game steps, which keep up with the clock however slowly the
  // browser draws (down to three pictures a second): three seconds of the player's time.
  const shown = tab.lines.find((l) => l.type === "ad_shown"), closed = tab.lines.find((l) => l.type === "ad_closed");
  if (shown && closed) report.push(`the interstitial showed ${((closed.wall - shown.wall) / 1000).toFixed(1)} s`);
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

  // Installable: the manifest names the game, stands alone in portrait, and its icons load at
  // their sizes.
  const app = await tab.page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const i of m.icons || []) {
      const img = new Image();
      img.src = new URL(i.src, link.href).href;
      await img.decode().catch(() => {});
      icons.push({ sizes: i.sizes, purpose: i.purpose, got: `${img.naturalWidth}x${img.naturalHeight}` });
    }
    return { ...m, icons };
  });
  const sizes = app.icons.filter((i) => i.sizes === i.got).map((i) => i.sizes);
  if (!app.name || app.display !== "standalone" || app.orientation !== "portrait" || !app.start_url ||
      !sizes.includes("192x192") || !sizes.includes("512x512") || !app.icons.some((i) => i.purpose === "maskable"))
    fail(`the web app manifest is not installable: ${JSON.stringify(app)}`);

  // Offline (the server gone), a reload still starts the game with its progress.
  const port = site.server.address().port;
  await new Promise((r) => { site.server.close(r); site.server.closeAllConnections(); });
  await tab.load();
  if ((await tab.pref("TotalCoins")) !== coins) fail("offline, the game started without its progress");
  await new Promise((r) => site.server.listen(port, "127.0.0.1", r));
  await tab.pastTheInterstitial();
  report.push("offline reload started the game");
  report.push(`lesson 1 and ${coins} coins kept over 5 reloads with a save between each`);

  // A second tab of the game says it is open elsewhere, and neither loads nor saves; once the
  // first closes it takes over with the first one's progress, the last coins included.
  const second = await Tab.open(site.browser, "tab 2", site.url);
  await second.waitFor("the open-elsewhere notice", (l) => l.type === "web_store_busy", 15000);
  const notice = await second.page.$eval("#elsewhere", (e) => getComputedStyle(e).display !== "none" && e.innerText);
  if (!notice || !/open in another tab/.test(notice)) fail(`tab 2 shows no open-elsewhere notice: ${notice}`);
  await tab.resume();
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

  // Upright, the start screen's buttons are a fingertip high, clear of each other and of the
  // banner; with a notch and a home indicator, the canvas and the UI keep out of their bands.
  const play = second;
  await play.pastTheInterstitial();
  const upright = await checkLayout(play, "upright", startScreen, buttons);
  report.push(`upright ${upright.sizes.join(", ")} (${upright.shown.length} shown, none overlapping)`);
  await withInsets(play, { top: 47, bottom: 34 });
  await checkLayout(play, "upright inside a notch and a home indicator", startScreen, ["TapToStart", "WatchAd"]);
  if (shots) await play.page.screenshot({ path: path.join(shots, "web-start-insets.png") });
  await withInsets(play, {});

  // A tap on the start button starts the level, and the start screen goes.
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
  const moved = await walkedFor2s(play, "web-level.png");
  play.noErrors("after the first touches");
  if (moved < 0.5) fail(`the player moved ${moved.toFixed(2)} m under the joystick`);
  report.push(`player moved ${moved.toFixed(2)} m`);

  // A tab switch pauses the game under its pause screen, with the store synced; Resume plays on,
  // and the pause button in the corner pauses it again.
  const paused = () => play.page.evaluate(() => Module.ccall("decoy_web_paused", "number", [], []));
  const hideAt = play.lines.length;
  const other = await site.browser.newPage();
  await other.bringToFront();
  await play.waitFor("the pause on hiding", (l) => l.type === "web_paused", 10000, hideAt);
  await play.waitFor("the store synced on hiding", (l) => l.type === "web_synced", 10000, hideAt);
  await other.close();
  await play.page.bringToFront();
  await sleep(500);
  if ((await paused()) !== 1) fail("the game is not paused after a tab switch");
  if (shots) await play.page.screenshot({ path: path.join(shots, "web-paused.png") });
  const resume = await play.rectOf("pause:0");
  if (resume.height < 48) fail(`the pause screen's Resume is ${resume.height.toFixed(0)} CSS px high`);
  await play.tap("pause:0");
  await sleep(500);
  if ((await paused()) !== 0) fail("Resume did not resume the game");
  const corner = await play.rectOf("pause:touch");
  if (corner.width < 48 || corner.height < 48) fail(`the pause button is ${corner.width}x${corner.height} CSS px`);
  await play.tap("pause:touch");
  await sleep(500);
  if ((await paused()) !== 1) fail("the pause button did not pause the game");
  await play.tap("pause:0");
  report.push("a tab switch paused and synced, Resume and the pause button work");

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

  // Turned on its side, the canvas follows and the start screen is laid out across it: its
  // buttons as large as upright, nothing overlapping, with or without the safe area's insets.
  // The level plays sideways, the joystick walking the player.
  const sidewaysFrom = reopened.lines.length;
  await reopened.pastTheInterstitial();
  await reopened.page.setViewport({ ...phone, width: phone.height, height: phone.width });
  await reopened.canvasOf(phone.height, phone.width);
  const sideways = await checkLayout(reopened, "on its side", startScreen, buttons);
  report.push(`on its side ${sideways.sizes.slice(0, 2).join(", ")} (${sideways.shown.length} shown, none overlapping)`);
  if (shots) await reopened.page.screenshot({ path: path.join(shots, "web-landscape.png") });
  await withInsets(reopened, { left: 47, right: 47, bottom: 21 });
  await checkLayout(reopened, "on its side inside the insets", startScreen, ["TapToStart", "WatchAd"]);
  await withInsets(reopened, {});
  await reopened.tap("TapToStart");
  await reopened.waitFor("level start on its side", (l) => JSON.stringify(l).includes("Level_Start"), 10000);
  await sleep(1100);
  const sidewaysMoved = await walkedFor2s(reopened, "web-landscape-level.png");
  if (sidewaysMoved < 0.5) fail(`on its side, the player moved ${sidewaysMoved.toFixed(2)} m under the joystick`);
  report.push(`on its side the player moved ${sidewaysMoved.toFixed(2)} m`);
  await reopened.page.setViewport(phone);
  const sidewaysBad = reopened.lines.slice(sidewaysFrom).filter(isBad);
  if (sidewaysBad.length) fail(`errors on its side: ${JSON.stringify(sidewaysBad)}`);

  // The browser draws what the window draws. A camera that sees the player (its fan red): the
  // level with the camera is reached through the next-level button, the start tapped, the player
  // put in the camera's view.
  const next = (time) => ({ time, call: { object: "GameManager", component: "GameManager", method: "NextButton" } });
  const toLevel = (n) => [0.05, 2.0, 4.6, 7.0, 9.6].slice(0, n).map(next);
  step("the pictures of the window and the browser");
  const camera = await samePicture(site.browser, [...toLevel(3), { time: 7.0, click: "TapToStart" },
    { time: 7.5, move: "Player", position: [293, 0, 1] }], 960, "camera");
  const cam = await comparePictures(camera.page, camera.window, camera.browser);
  await camera.close();
  if (cam.size) fail(`the window's and the browser's pictures differ in size: ${cam.size}`);
  if (cam.redA < 0.02 || cam.redB < 0.02)
    fail(`no red fan in the pictures (window ${(cam.redA * 100).toFixed(1)}%, browser ${(cam.redB * 100).toFixed(1)}% red)`);
  if (cam.mean > 3 || cam.over > 0.01)
    fail(`the browser's picture of the camera differs from the window's: mean ${cam.mean.toFixed(2)}, ${(cam.over * 100).toFixed(2)}% of pixels by more than 48`);
  // A carried crate, in a frame where its blink is lit: the window's picture of a frame where it
  // is not differs, and the browser's matches the lit one.
  const carry = await samePicture(site.browser, [...toLevel(5), { time: 12.0, click: "TapToStart" },
    { time: 12.3, move: "Player", position: [503, 0, -11.3] }, { time: 12.6, tap: "Crate" },
    { time: 13.0, move: "Player", position: [501, 0, -12] }], 1490, "carry");
  const lit = await comparePictures(carry.page, carry.window, carry.browser);
  const unlit = await comparePictures(carry.page, carry.at(1500), carry.browser);
  await carry.close();
  if (lit.mean > 3 || lit.over > 0.01)
    fail(`the browser's picture of the carried crate differs from the window's: mean ${lit.mean.toFixed(2)}, ${(lit.over * 100).toFixed(2)}% of pixels by more than 48`);
  if (unlit.over < 0.002) fail("the carried crate does not blink: the unlit frame looks like the lit one");
  report.push(`the browser drew what the window drew (camera: mean ${cam.mean.toFixed(2)}, ` +
              `${(cam.over * 100).toFixed(2)}% pixels off, ${(cam.redB * 100).toFixed(1)}% red fan; carried crate: mean ` +
              `${lit.mean.toFixed(2)}, ${(lit.over * 100).toFixed(2)}% off, its unlit frame ${(unlit.over * 100).toFixed(2)}% off)`);

  // A new build served where the old one was: the next visit runs the new build's files, its
  // worker takes over and the old build's cache goes. Build B is this one with its game script
  // changed, packed as a release is.
  step("a new build served");
  const update = await site.browser.createBrowserContext();
  const visitor = new Tab("update", await update.newPage());
  await visitor.page.setViewport(phone);
  await visitor.load(`${site.origin}/`);
  const cachesNow = () => visitor.page.evaluate(async () => {
    const out = {};
    for (const k of await caches.keys()) out[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname);
    return { controller: navigator.serviceWorker.controller?.scriptURL || null, caches: out };
  });
  const versionOf = (site) => fs.readFileSync(path.join(site, "sw.js"), "utf8").match(/"(decoy-[0-9a-f]+)"/)[1];
  for (let end = Date.now() + 20000; ;) {
    const c = await cachesNow();
    if (c.controller && Object.keys(c.caches).includes(versionOf(dir))) break;
    if (Date.now() > end) fail(`build A's worker never took the page with its cache: ${JSON.stringify(c)}`);
    await sleep(200);
  }
  const scratchB = fs.mkdtempSync(path.join(os.tmpdir(), "decoy-build-b-"));
  const appB = path.join(scratchB, "app"), siteB = path.join(scratchB, "site");
  const appA = path.join(dir, "..", "app");
  fs.mkdirSync(appB);
  for (const f of ["decoy.wasm", "decoy.data"]) fs.symlinkSync(path.join(appA, f), path.join(appB, f));
  fs.writeFileSync(path.join(appB, "decoy.js"), fs.readFileSync(path.join(appA, "decoy.js"), "utf8") +
    '\nconsole.log(JSON.stringify({ type: "web_build", build: "B" }));\n');
  fs.cpSync(dir, siteB, { recursive: true }); // the unchanged files need no compressing again
  execFileSync(process.execPath, [path.resolve("web/pack.mjs"), appB, siteB], { stdio: "ignore" });
  const [versionA, versionB] = [versionOf(dir), versionOf(siteB)];
  const scriptB = JSON.parse(fs.readFileSync(path.join(siteB, "index.html"), "utf8").match(/const files = (\{.*\});/)[1])["decoy.js"].url;
  site.server.root = siteB;
  try {
    await visitor.load();
    await visitor.waitFor("build B's game script", (l) => l.type === "web_build" && l.build === "B", 15000);
    let seen;
    for (let end = Date.now() + 30000; ;) {
      seen = await cachesNow();
      const keys = Object.keys(seen.caches);
      if (keys.length === 1 && keys[0] === versionB && seen.caches[versionB].includes(`/${scriptB}`)) break;
      if (Date.now() > end) fail(`after build B was served, the caches are ${JSON.stringify(Object.keys(seen.caches))} (A ${versionA}, B ${versionB})`);
      await sleep(200);
    }
    visitor.noErrors("after the update");
    report.push(`a new build's files were used and the old cache dropped (${versionA} to ${versionB})`);
  } finally {
    site.server.root = dir;
    await update.close();
    fs.rmSync(scratchB, { recursive: true, force: true });
  }

  const avg = (k) => frames.reduce((s, f) => s + f[k], 0) / frames.length;
  console.log(`web test: passed in ${((Date.now() - started) / 1000).toFixed(1)} s: level label ` +
              `${(onStart.share * 100).toFixed(1)}% text pixels, ${report.join(", ")}, ` +
              `a damaged store kept aside; ` +
              `frame ${avg("frame_ms").toFixed(2)} ms (${(1000 / avg("frame_ms")).toFixed(1)} fps), ` +
              `game step ${avg("step_ms").toFixed(3)} ms`);
} catch (e) {
  if (!process.exitCode) { console.error(`web test: FAILED: ${e.stack || e}`); process.exitCode = 1; }
} finally {
  await site.close();
}
