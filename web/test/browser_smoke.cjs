// Opens the built site in Debian's chromium at a tablet's size and plays it with real taps and
// clicks: the privacy notice, the play control, house 1, a level opened by a rewarded advert, then
// after a reload sub-level 1. Checks that sound starts at the first tap, that the canvas draws the
// game over the whole page (no bars), that what the game stores survives the reload, that full
// screen waits for a tap, and that at every shape of page, on a screen of two pixels to the point,
// the canvas is drawn at the screen's own pixels and to its edges.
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

// A page whose game writes its trace to the console; `until` waits for a trace event.
async function open(browser, base, pixelsPerPoint = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: pixelsPerPoint, hasTouch: true });
  const events = [];
  const waiting = [];
  page.on("console", (m) => {
    const text = m.text();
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

// Colours of a screenshot, counted in the page: a drawn game has many. `bare`: the share of the
// band above the 16:9 frame that shows the bare screen's colour (#12141a), where nothing is drawn.
async function colourStats(browser, png, w = W, h = H) {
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
    const buckets = new Map();
    // Past the frame: above it on a tall page, beside it on a wide one; a 2 % band at least.
    const edgeTop = Math.max(Math.round((h - w * 9 / 16) / 2), Math.round(h / 50));
    const edgeSide = Math.max(Math.round((w - h * 16 / 9) / 2), Math.round(w / 50));
    let edge = 0, bare = 0;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x) {
        const i = 4 * (y * w + x);
        const key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4;
        buckets.set(key, (buckets.get(key) || 0) + 1);
        if (y < edgeTop || x < edgeSide || x >= w - edgeSide) {
          ++edge;
          if (Math.abs(px[i] - 0x12) <= 2 && Math.abs(px[i + 1] - 0x14) <= 2 && Math.abs(px[i + 2] - 0x1a) <= 2) ++bare;
        }
      }
    const counts = [...buckets.values()].sort((a, b) => b - a);
    const total = counts.reduce((a, b) => a + b, 0);
    return { bare: bare / edge, colours: counts.filter((n) => n > total / 1000).length,
             largest: counts[0] / total };
  }, png.toString("base64"), w, h);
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
  try {
    // A first visit: real taps through the notice and the menu; level 2 opened by its advert.
    const page = await open(browser, base);
    await page.until("the privacy notice", (e) => e.ev === "active" && e.obj === "Canvas/PrivacyPanel" && e.on);
    await pause(1);
    await page.touchscreen.tap(rects.accept.x, rects.accept.y);
    await page.until("the notice accepted", (e) => e.ev === "pref" && e.key === "PrivacyAccepted");
    check(await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state)
            === "running", "sound runs from the first tap");
    const toLevels = async () => {
      await pause(0.5);
      await page.touchscreen.tap(rects.play.x, rects.play.y);
      await page.until("the house screen", scene("HouseSelectionScene"));
      await pause(1);
      await page.mouse.click(rects.house.x, rects.house.y);
      await pause(1);
    };
    await toLevels();
    await page.touchscreen.tap(rects.advert.x, rects.advert.y);
    await page.until("level 2 opened by the advert", (e) => e.ev === "pref" && e.key === "AdButton", 20);
    await pause(1);  // IndexedDB writes in the background

    // The next visit: the notice stays away, the opened level stays open, and sub-level 1 draws.
    await page.load();
    await page.until("the menu after a reload", scene("MainScene"));
    await pause(1.5);
    check(!page.events.some((e) => e.ev === "active" && e.obj === "Canvas/PrivacyPanel" && e.on),
          "the accepted notice stays accepted after a reload");
    const stored = JSON.parse(await page.evaluate(
      () => FS.readFile("/home/web_user/.local/share/dig-and-build/prefs.json", { encoding: "utf8" })));
    check(stored.AdButton === 1 && stored.PrivacyAccepted === 1,
          `the opened level survives a reload (${JSON.stringify(stored)})`);
    await toLevels();
    await page.touchscreen.tap(rects.level.x, rects.level.y);
    await page.until("the workshop", scene("AssemblingScene"));
    await pause(2);
    const png = await page.screenshot({ path: path.join(outDir, "workshop.png") });
    const stats = await colourStats(browser, png);
    console.log(`colours: ${JSON.stringify(stats)}`);
    check(stats.bare < 0.01 && stats.colours >= 12 && stats.largest < 0.6,
          "the canvas draws the workshop over the whole page");

    // Full screen, asked for between taps, waits for the next tap: a browser refuses it otherwise.
    const fullScreen = () => page.evaluate(() => document.fullscreenElement === Module.canvas);
    await page.keyboard.down("F11");
    await pause(0.5);
    check(!await fullScreen(), "no full screen without a tap");
    await page.touchscreen.tap(W / 2, 5);
    await page.keyboard.up("F11");
    await pause(0.5);
    check(await fullScreen(), "full screen from the next tap");
    await page.close();

    // Every shape of page, on a screen of two pixels to the point: the canvas follows the page at the
    // screen's own pixels, and the game draws to its edges.
    const shaped = await open(browser, base, 2);
    await shaped.until("the menu", scene("MainScene"));
    for (const [w, h] of [[1024, 768], [1280, 800], [1280, 720], [780, 360], [800, 360], [840, 360], [768, 1024]]) {
      await shaped.setViewport({ width: w, height: h, deviceScaleFactor: 2, hasTouch: true });
      await pause(1);
      const canvas = await shaped.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(canvas[0] === 2 * w && canvas[1] === 2 * h, `a ${w} x ${h} page draws ${canvas[0]} x ${canvas[1]} pixels`);
      const shot = await shaped.screenshot({ path: path.join(outDir, `menu_${w}x${h}.png`) });
      const s = await colourStats(browser, shot, 2 * w, 2 * h);
      check(s.bare < 0.01 && s.colours >= 12, `a ${w} x ${h} page shows the menu to its edges (${JSON.stringify(s)})`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => console.log("browser smoke test: passed"), (e) => {
  console.error(`browser smoke test: FAILED: ${e.message}`);
  process.exit(1);
});
