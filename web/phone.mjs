// The browser build served on localhost and opened in Debian's headless Chromium (CHROMIUM=path
// to override) with a phone's screen and touch, for the browser test and the frame timer.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "./serve.mjs";

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The level scene's address, the browser, and close() for both and the browser's scratch profile.
export async function openPhone(dir) {
  const server = await serve(dir, 0, "127.0.0.1");
  const url = `http://127.0.0.1:${server.address().port}/?scene=1`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "decoy-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  const close = async () => {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { url, browser, close };
}
