// Opens the built site in Debian's chromium at a tablet's size and plays it with real taps and
// clicks: the privacy notice, the play control, house 1, a level opened by a rewarded advert, the
// tab closed at once, then in a new tab sub-level 1. Checks that sound starts at the first tap, that
// the canvas draws the game letterboxed, that what the game stores survives the closed tab, that
// full screen waits for a tap, and that a browser without IndexedDB plays with one warning.
//
//   node browser_smoke.cjs SITE_DIR NODE_GAME_JS OUT_DIR
// (puppeteer-core comes from NODE_PATH.)
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const [siteDir, nodeGame, outDir] = process.argv.slice(2);
const W = 1024, H = 768;

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
function serve() {
  const server = http.createServer((req, res) => {
    const rel = new URL(req.url, "http://x").pathname.slice(1) || "index.html";
    const file = path.join(siteDir, path.normalize(rel).replace(/^(\.\.[/\\])+/, ""));
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(body);
    });
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// Where the controls are at this screen size, from the same game run headless under node.
function controlRects() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dig-rects-"));
  const play = path.join(dir, "rects.play");
  fs.writeFileSync(play, [
    "until-scene MainScene 10", "wait 1", `dump ${dir}/main.json`,
    "tap Canvas/PrivacyPanel/Card/Accept", "wait 0.5", `dump ${dir}/menu.json`,
    "tap Canvas/Play", "until-scene HouseSelectionScene 10", "wait 1", `dump ${dir}/houses.json`,
    "tap Canvas/Carousel/House1", "wait 1", `dump ${dir}/levels.json`, ""].join("\n"));
  execFileSync("node", ["--no-experimental-fetch", nodeGame, "--headless", "--screen", `${W},${H}`,
                        "--prefs", path.join(dir, "prefs.json"), "--play", play], { stdio: "inherit" });
  const find = (file, wanted) => {
    const walk = (objects) => {
      for (const o of objects) {
        if (o.path === wanted) return o;
        const hit = walk(o.children);
        if (hit) return hit;
      }
      return null;
    };
    const o = walk(JSON.parse(fs.readFileSync(path.join(dir, file))).objects);
    if (!o || !o.rect) throw new Error(`${wanted} has no place on screen in ${file}`);
    return { x: o.rect[0] + o.rect[2] / 2, y: o.rect[1] + o.rect[3] / 2 };
  };
  return {
    accept: find("main.json", "Canvas/PrivacyPanel/Card/Accept"),
    play: find("menu.json", "Canvas/Play"),
    house: find("houses.json", "Canvas/Carousel/House1"),
    level: find("levels.json", "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1"),
    advert: find("levels.json", "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level2/AdButton"),
  };
}

async function launch() {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--window-size=${W},${H}`,
                "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true, args, ignoreDefaultArgs: ["--headless"],
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "dig-chromium-")),
  });
}

// A page whose game writes its trace to the console; `until` waits for a trace event. `before`
// runs in the page ahead of its own scripts.
async function open(browser, base, before) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width: W, height: H, hasTouch: true });
  const events = [];
  const waiting = [];
  page.warnings = [];
  page.on("console", (m) => {
    const text = m.text();
    if (m.type() === "warn") page.warnings.push(text);
    if (!text.startsWith("{")) {
      if (m.type() === "error" || m.type() === "warn") console.log(`browser: ${text}`);
      return;
    }
    const e = JSON.parse(text);
    events.push(e);
    for (const w of waiting.slice()) if (w.match(e)) { waiting.splice(waiting.indexOf(w), 1); w.ok(e); }
  });
  page.on("pageerror", (e) => console.log(`browser: ${e.message}`));
  page.events = events;
  page.until = (what, match, seconds = 60) => {
    const seen = events.find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((ok, fail) => {
      const w = { match, ok };
      waiting.push(w);
      const last = () => events.slice(-5).map((e) => JSON.stringify(e)).join("\n");
      setTimeout(() => fail(new Error(`waited ${seconds} s for ${what}; the last events:\n${last()}`)),
                 seconds * 1000).unref();
    });
  };
  page.load = async () => {
    events.length = 0;
    await page.goto(`${base}/?arg=--trace&arg=-`, { waitUntil: "load" });
  };
  await page.load();
  return page;
}

const scene = (name) => (e) => e.ev === "scene" && e.name === name;
const pause = (s) => new Promise((ok) => setTimeout(ok, s * 1000));

// Colours of a screenshot, counted in the page: a drawn game has many, the letterbox bars one.
async function colourStats(browser, png) {
  const page = await browser.newPage();
  const stats = await page.evaluate(async (data, w, h) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = w, c.height = h;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, w, h).data;
    const top = new Set(), buckets = new Map();
    const canvasTop = Math.round((h - w * 9 / 16) / 2);
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        const i = 4 * (y * w + x);
        const key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4;
        if (y < canvasTop - 2) top.add(key);
        else if (y > canvasTop + 2 && y < h - canvasTop - 2) buckets.set(key, (buckets.get(key) || 0) + 1);
      }
    const counts = [...buckets.values()].sort((a, b) => b - a);
    const total = counts.reduce((a, b) => a + b, 0);
    return { barColours: top.size, colours: counts.filter((n) => n > total / 1000).length,
             largest: counts[0] / total };
  }, png.toString("base64"), W, H);
  await page.close();
  return stats;
}

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

async function main() {
  const rects = controlRects();
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  const toLevels = async (page) => {
    await pause(0.5);
    await page.touchscreen.tap(rects.play.x, rects.play.y);
    await page.until("the house screen", scene("HouseSelectionScene"));
    await pause(1);
    await page.mouse.click(rects.house.x, rects.house.y);
    await pause(1);
  };
  try {
    // A first visit: real taps through the notice and the menu; level 2 opened by its advert.
    const page = await open(browser, base);
    await page.until("the privacy notice", (e) => e.ev === "active" && e.obj === "Canvas/PrivacyPanel" && e.on);
    await pause(1);
    await page.touchscreen.tap(rects.accept.x, rects.accept.y);
    await page.until("the notice accepted", (e) => e.ev === "pref" && e.key === "PrivacyAccepted");
    check(await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state)
            === "running", "sound runs from the first tap");
    await toLevels(page);
    await page.touchscreen.tap(rects.advert.x, rects.advert.y);
    await page.until("level 2 opened by the advert", (e) => e.ev === "pref" && e.key === "AdButton", 20);
    // The tab is closed at once, before IndexedDB has had its turn: the journal keeps the level.
    await page.close();

    // The next visit: the notice stays away, the opened level stays open, and sub-level 1 draws.
    const again = await open(browser, base);
    await reopened(again);
    await noIndexedDb(browser, base);
  } finally {
    await browser.close();
    server.close();
  }

  async function reopened(page) {
    await page.until("the menu after a reload", scene("MainScene"));
    await pause(1.5);
    check(!page.events.some((e) => e.ev === "active" && e.obj === "Canvas/PrivacyPanel" && e.on),
          "the accepted notice stays accepted after a reload");
    const stored = JSON.parse(await page.evaluate(
      () => FS.readFile("/home/web_user/.local/share/dig-and-build/prefs.json", { encoding: "utf8" })));
    check(stored.AdButton === 1 && stored.PrivacyAccepted === 1,
          `the opened level survives a reload (${JSON.stringify(stored)})`);
    await toLevels(page);
    await page.touchscreen.tap(rects.level.x, rects.level.y);
    await page.until("the workshop", scene("AssemblingScene"));
    await pause(2);
    const png = await page.screenshot({ path: path.join(outDir, "workshop.png") });
    const stats = await colourStats(browser, png);
    console.log(`colours: ${JSON.stringify(stats)}`);
    check(stats.barColours === 1 && stats.colours >= 12 && stats.largest < 0.6,
          "the canvas draws the workshop, letterboxed");

    // Full screen, asked for between taps, waits for the next tap: a browser refuses it otherwise.
    const fullScreen = () => page.evaluate(() => document.fullscreenElement === Module.canvas);
    await page.keyboard.down("F11");
    await pause(0.5);
    check(!await fullScreen(), "no full screen without a tap");
    await page.touchscreen.tap(W / 2, 5);
    await page.keyboard.up("F11");
    await pause(0.5);
    check(await fullScreen(), "full screen from the next tap");
  }

  // A browser that keeps no IndexedDB (a private window, a locked-down profile) still plays.
  async function noIndexedDb(browser, base) {
    const page = await open(browser, base, () => {
      Object.defineProperty(window, "indexedDB", { value: undefined });
    });
    await page.until("the menu without IndexedDB", scene("MainScene"));
    const said = page.warnings.filter((w) => w.includes("IndexedDB"));
    check(said.length === 1, `one warning without IndexedDB (${said.join(" | ")})`);
    await page.close();
  }
}

main().then(() => console.log("browser smoke test: passed"), (e) => {
  console.error(`browser smoke test: FAILED: ${e.message}`);
  process.exit(1);
});
