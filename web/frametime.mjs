// Frame time of one level in headless Chromium with a phone's screen (390x844), at device scale 3
// and at scale 1 in the same run: the level is chosen through the stored preferences, started
// with a tap, and timed in the page over a few hundred frames, both as the browser delivers them
// (requestAnimationFrame) and as the game's own work per frame (steps and drawing; its web_frame
// trace, which also gives the drawing buffer's pixel ratio the game settled on).
// Usage: node web/frametime.mjs [build dir] [level index, 0 = the first] [frames]
import path from "node:path";
import { openPhone, phone } from "./phone.mjs";

const dir = path.resolve(process.argv[2] || "build/web/site");
const level = Number(process.argv[3] ?? 7);
const count = Number(process.argv[4] || 600);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const { url, browser, close } = await openPhone(dir);
const results = [];
try {
  for (const scale of [3, 1]) {
    const lines = [];
    const page = await browser.newPage();
    const screen = { ...phone, deviceScaleFactor: scale };
    await page.setViewport(screen);
    page.on("console", (msg) => {
      try {
        const j = JSON.parse(msg.text());
        if (j && typeof j === "object") lines.push(j);
      } catch {}
    });
    const until = async (pred, what, ms = 60000) => {
      const end = Date.now() + ms;
      while (!lines.some(pred)) {
        if (Date.now() > end) throw new Error(`no ${what} within ${ms / 1000} s`);
        await sleep(50);
      }
    };
    await page.goto(url, { waitUntil: "load" });
    await until((l) => l.type === "scene_loaded", "scene load");
    await page.evaluate((n) => Module.ccall("decoy_web_set_pref_int", null, ["string", "number"], ["CurrentLevel", n]), level);
    await page.evaluate(() => Module.ccall("decoy_web_flush", null, [], []));
    await sleep(500);
    lines.length = 0;
    await page.reload({ waitUntil: "load" });
    await until((l) => l.type === "scene_loaded", "scene load after the reload");
    // An even level opens with its interstitial, which holds the start button.
    if (level % 2 === 0) await until((l) => l.type === "ad_closed", "the interstitial's close");
    const r = JSON.parse(await page.evaluate(() => Module.ccall("decoy_web_rect", "string", ["string"], ["TapToStart"])));
    await page.touchscreen.tap((r[0] + r[2] / 2) * phone.width, (r[1] + r[3] / 2) * phone.height);
    await until((l) => JSON.stringify(l).includes("Level_Start"), "level start", 10000);
    const current = await page.evaluate(() => Module.ccall("decoy_web_pref_int", "number", ["string"], ["CurrentLevel"]));
    await sleep(6000); // past the first frames of the level, and the pixel ratio's choice
    const from = lines.length;
    const gaps = await page.evaluate((n) => new Promise((resolve) => {
      const out = [];
      let last = 0;
      const tick = (t) => {
        if (last) out.push(t - last);
        last = t;
        if (out.length < n) requestAnimationFrame(tick); else resolve(out);
      };
      requestAnimationFrame(tick);
    }), count);
    const reports = lines.slice(from).filter((l) => l.type === "web_frame");
    const agents = new Set(lines.slice(from).filter((l) => l.type === "web_agent").map((l) => l.name));
    const sorted = [...gaps].sort((a, b) => a - b);
    const mean = (a) => a.reduce((s, x) => s + x, 0) / a.length;
    const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
    const last = reports[reports.length - 1] || {};
    results.push(mean(gaps));
    console.log(`level index ${current} (${agents.size} agents), ${gaps.length} frames at ` +
                `${phone.width}x${phone.height}x${scale} (drawing buffer ${last.canvas_w}x${last.canvas_h}, ` +
                `pixel ratio ${last.pixel_ratio}): frame interval mean ` +
                `${mean(gaps).toFixed(2)} ms, median ${q(0.5).toFixed(2)} ms, 95th percentile ` +
                `${q(0.95).toFixed(2)} ms (${(1000 / mean(gaps)).toFixed(1)} fps); game work per frame ` +
                `${reports.length ? mean(reports.map((l) => l.work_ms)).toFixed(2) : "?"} ms, step ` +
                `${reports.length ? mean(reports.map((l) => l.step_ms)).toFixed(3) : "?"} ms ` +
                `(${reports.length} reports)`);
    await page.close();
  }
  console.log(`scale 3 against scale 1: ${(results[0] / results[1]).toFixed(2)}x the frame interval`);
} finally {
  await close();
}
