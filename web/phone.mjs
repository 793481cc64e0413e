// The browser build served on localhost and opened in Debian's headless Chromium (CHROMIUM=path
// to override) with a phone's screen and touch, for the browser test and the frame timer.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "./serve.mjs";

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
}

// The level scene's address, the site's origin, the browser, restart() to close the browser and
// open it again on the same profile, and close() for the browser, the server and the profile.
export async function openPhone(dir) {
  const server = await serve(dir, 0, "127.0.0.1");
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "decoy-chromium-"));
  let browser = await launch(profile);
  const phoneSite = {
    origin,
    url: `${origin}/?scene=1`,
    server,
    get browser() { return browser; },
    async restart() {
      await browser.close();
      browser = await launch(profile);
      return browser;
    },
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
  return phoneSite;
}
