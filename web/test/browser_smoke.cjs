// Opens the built site, served by web/serve.py, in Debian's chromium at a tablet's size, under a
// tablet's rule for sound (none before a gesture the page is given), and plays it with real taps
// only: the privacy notice, the play control, house 1, a level opened by a rewarded advert, the
// tab closed at once, then in a new tab sub-level 1. Checks that the server sends the gzipped files,
// that sound starts at the first tap, that the canvas draws the game over the whole page (no bars), that what the game
// stores survives the closed tab, that full screen waits for a tap; then, with the server gone, that
// the game plays offline and comes back from a lost WebGL context; that a new version served takes
// over; that without WebGL, at two device pixels to the CSS pixel, the picture fills the canvas and
// taps land; that a browser without IndexedDB plays with one warning; and that at every shape of
// page, on a screen of two pixels to the point, the canvas is drawn at the screen's own pixels and
// to its edges.
//
//   node browser_smoke.cjs SITE_DIR NODE_GAME_JS OUT_DIR
// (puppeteer-core comes from NODE_PATH.)
"use strict";
const fs = require("fs");
const http = require("http");
const net = require("net");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync, spawn } = require("child_process");
const puppeteer = require("puppeteer-core");

const [siteDir, nodeGame, outDir] = process.argv.slice(2);
const W = 1024, H = 768;

// The game's own server (scripts/serve-web) serving dir on a port of its own; resolves once it listens.
function serve(dir) {
  const child = spawn("python3", [path.join(__dirname, "..", "serve.py"), "0", dir],
                      { stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((ok, fail) => {
    child.stdout.on("data", (d) => {
      const m = /127\.0\.0\.1:(\d+)/.exec(String(d));
      if (m) ok(Object.assign(child, { port: Number(m[1]) }));
    });
    child.on("exit", (code) => fail(new Error(`the server stopped (${code})`)));
  });
}
function stop(server) {
  return new Promise((ok) => {
    if (!server || server.exitCode !== null || server.signalCode !== null) return ok();
    server.removeAllListeners("exit");
    server.on("exit", ok);
    server.kill();
  });
}

// The one address the browser knows (the service worker belongs to it), passed on to whichever
// server is behind it; with none, every connection is cut, as with no network at all.
async function front() {
  const f = { behind: null };
  f.server = net.createServer((socket) => {
    if (!f.behind) return socket.destroy();
    const upstream = net.connect(f.behind.port, "127.0.0.1");
    socket.pipe(upstream).pipe(socket);
    const close = () => { socket.destroy(); upstream.destroy(); };
    socket.on("error", close);
    upstream.on("error", close);
  });
  await new Promise((ok) => f.server.listen(0, "127.0.0.1", ok));
  f.port = f.server.address().port;
  return f;
}
// A file's headers and body length as the server sends them, with or without gzip accepted.
function fetchFile(port, name, acceptGzip) {
  return new Promise((ok, fail) => {
    const headers = acceptGzip ? { "Accept-Encoding": "gzip, deflate, br" } : {};
    http.get({ host: "127.0.0.1", port, path: `/${name}`, headers }, (res) => {
      let bytes = 0;
      res.on("data", (d) => (bytes += d.length));
      res.on("end", () => ok({ headers: res.headers, bytes }));
    }).on("error", fail);
  });
}

// The site as a newer build would be: the same files under another version.
function nextVersion(dir) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), "dig-site-next-"));
  const version = /const VERSION = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];
  const newer = version + "-next";
  for (const f of fs.readdirSync(dir)) fs.copyFileSync(path.join(dir, f), path.join(next, f));
  for (const f of ["sw.js", "index.html"]) {
    const text = fs.readFileSync(path.join(dir, f), "utf8").split(version).join(newer);
    fs.writeFileSync(path.join(next, f), text);
    fs.writeFileSync(path.join(next, f + ".gz"), zlib.gzipSync(text));
  }
  return { dir: next, version, newer };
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
    const [x, y, w, h] = o.rect;
    return { x: x + w / 2, y: y + h / 2, left: x, right: x + w, top: y, bottom: y + h };
  };
  return {
    accept: find("main.json", "Canvas/PrivacyPanel/Card/Accept"),
    play: find("menu.json", "Canvas/Play"),
    settings: find("menu.json", "Canvas/Settings"),
    house: find("houses.json", "Canvas/Carousel/House1"),
    level: find("levels.json", "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level1"),
    advert: find("levels.json", "Canvas/LevelSelectionPanel/Frame/House1Levels/Levels/Level2/AdButton"),
  };
}

async function launch() {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--window-size=${W},${H}`,
                "--autoplay-policy=document-user-activation-required",
                // WebGL from the software rasteriser, as the game's context loss is tested on it.
                "--enable-unsafe-swiftshader"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true, args, ignoreDefaultArgs: ["--headless"],
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "dig-chromium-")),
  });
}

// A page whose game writes its trace to the console; `until` waits for a trace event.
// `scale`: device pixels to a CSS pixel; `noWebGL`: the browser has no WebGL to give; `before` runs
// in the page ahead of its own scripts.
async function open(browser, base, { scale = 1, noWebGL = false, before } = {}) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport({ width: W, height: H, hasTouch: true, deviceScaleFactor: scale });
  if (noWebGL)
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
      };
    });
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
  // Looks into the page without counting as a gesture of the user's, as puppeteer's evaluate would.
  const cdp = await page.createCDPSession();
  page.peek = async (expression) => {
    const { result, exceptionDetails } = await cdp.send("Runtime.evaluate", {
      expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  };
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
// band past the 16:9 frame that shows the bare screen's colour (#12141a), where nothing is drawn.
// `quarter`: only the lower right quarter of the game's picture is counted; `w` × `h`: the picture's size.
async function colourStats(browser, png, { scale = 1, quarter = false, w = W * scale, h = H * scale } = {}) {
  const page = await browser.newPage();
  const stats = await page.evaluate(async (data, w, h, quarter) => {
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
    for (let y = quarter ? h / 2 : 0; y < h; ++y)
      for (let x = quarter ? w / 2 : 0; x < w; ++x) {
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
  }, png.toString("base64"), w, h, quarter);
  await page.close();
  return stats;
}

function check(ok, what) {
  if (!ok) throw new Error(what);
  console.log(`ok: ${what}`);
}

const soundState = (page) => page.peek("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state");

// How the canvas looks now: drawn, or blank (the page's background only).
async function canvasStats(browser, page, name, options = {}) {
  const png = await page.screenshot({ path: path.join(outDir, `${name}.png`) });
  const stats = await colourStats(browser, png, options);
  console.log(`colours of ${name}: ${JSON.stringify(stats)}`);
  return stats;
}
const drawn = (stats) => stats.colours >= 12 && stats.largest < 0.6;

async function main() {
  const rects = controlRects();
  const site = await front();
  const port = site.port;
  const base = `http://127.0.0.1:${port}`;
  site.behind = await serve(siteDir);
  const browser = await launch();
  try {
    const packed = await fetchFile(port, "dig-and-build-web.wasm", true);
    const plain = await fetchFile(port, "dig-and-build-web.wasm", false);
    check(packed.headers["content-encoding"] === "gzip" && packed.headers["content-type"] === "application/wasm" &&
            !plain.headers["content-encoding"] && packed.bytes < plain.bytes,
          `the server sends the gzipped wasm when it is accepted (${packed.bytes} bytes, else ${plain.bytes})`);

    // A first visit: taps through the notice and the menu; level 2 opened by its advert.
    let page = await open(browser, base);
    check(await page.peek(`document.querySelector("#loading img").decode().then(
                             () => document.querySelector("#loading img").naturalWidth > 0)`),
          "the loading screen's picture is drawn");
    await page.until("the privacy notice", (e) => e.ev === "active" && e.obj === "Canvas/PrivacyPanel" && e.on);
    await pause(1);
    const before = await soundState(page);
    check(before === "suspended", `no sound before the first tap (${before})`);
    await page.touchscreen.tap(rects.accept.x, rects.accept.y);
    await page.until("the notice accepted", (e) => e.ev === "pref" && e.key === "PrivacyAccepted");
    await pause(0.2);
    check(await soundState(page) === "running", "sound runs from the first tap");
    const toHouses = async () => {
      await pause(0.5);
      await page.touchscreen.tap(rects.play.x, rects.play.y);
      await page.until("the house screen", scene("HouseSelectionScene"));
      await pause(1);
    };
    const toLevels = async () => {
      await toHouses();
      await page.touchscreen.tap(rects.house.x, rects.house.y);
      await pause(1);
    };
    await toLevels();
    // A level's advert asks for a grown-up: a finger held on its lock for 2 s, never a tap.
    await page.touchscreen.touchStart(rects.advert.x, rects.advert.y);
    await pause(2.5);
    await page.touchscreen.touchEnd();
    await page.until("level 2 opened by the advert", (e) => e.ev === "pref" && e.key === "AdButton", 20);
    // The tab is closed at once, before IndexedDB has had its turn: the journal keeps the level.
    await page.close();
    page = await open(browser, base);
    await page.until("the menu in a new tab", scene("MainScene"));
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    check(kept.names.length === 1 && ["/", "/index.html", "/dig-and-build-web.data", "/dig-and-build-web.wasm",
                                      "/manifest.webmanifest", "/icon-maskable-512.png"]
                                       .every((f) => kept.files.includes(f)),
          `the service worker keeps the site (${kept.names[0]}: ${kept.files.length} files)`);
    const manifest = await page.evaluate(async () => {
      const m = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const sizes = [];
      for (const icon of m.icons) {
        const img = new Image();
        img.src = icon.src;
        await img.decode();
        sizes.push(`${icon.purpose} ${img.naturalWidth}x${img.naturalHeight}`);
      }
      return { display: m.display, orientation: m.orientation, sizes };
    });
    check(manifest.display === "fullscreen" && manifest.orientation === "landscape" &&
            ["any 192x192", "any 512x512", "maskable 512x512"].every((s) => manifest.sizes.includes(s)),
          `the manifest installs a full-screen app with its icons (${manifest.sizes.join(", ")})`);

    // The next visit: the notice stays away, the opened level stays open, and sub-level 1 draws.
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
    const workshop = await canvasStats(browser, page, "workshop");
    check(workshop.bare < 0.01 && drawn(workshop), "the canvas draws the workshop over the whole page");

    // Full screen, asked for between taps, waits for the next tap: a browser refuses it otherwise.
    const fullScreen = () => page.evaluate(() => document.fullscreenElement === Module.canvas);
    await page.keyboard.down("F11");
    await pause(0.5);
    check(!await fullScreen(), "no full screen without a tap");
    await page.touchscreen.tap(W / 2, 5);
    await page.keyboard.up("F11");
    await pause(0.5);
    check(await fullScreen(), "full screen from the next tap");
    await page.evaluate(() => document.exitFullscreen());
    await pause(0.5);

    // Offline: the server is gone, and the game still starts and plays.
    await stop(site.behind);
    site.behind = null;
    await page.load();
    await page.until("the menu, offline", scene("MainScene"));
    await toHouses();
    check(true, "the game plays offline");

    // The WebGL context lost leaves the canvas blank; given back, the next frame is drawn and taps land.
    await page.evaluate(() => {
      window.digLoseContext = Module.canvas.getContext("webgl").getExtension("WEBGL_lose_context");
      window.digLoseContext.loseContext();
    });
    await pause(1);
    check(!drawn(await canvasStats(browser, page, "context-lost")), "a lost WebGL context draws nothing");
    await page.evaluate(() => window.digLoseContext.restoreContext());
    await pause(1.5);
    check(drawn(await canvasStats(browser, page, "context-restored")), "the restored context draws the game");
    await page.touchscreen.tap(rects.house.x, rects.house.y);
    await page.until("house 1 tapped after the restore",
                     (e) => e.ev === "analytics" && e.names[0] === "Main_Level0" && e.t > 0, 10);

    // A new version served takes over from the kept one: from the launch after the one that found it.
    const next = nextVersion(siteDir);
    site.behind = await serve(next.dir);
    await page.load();
    await page.until("the menu, finding the new version", scene("MainScene"));
    const cacheNames = () => page.evaluate(() => caches.keys());
    // Chromium under puppeteer takes up to a minute to fetch a new version and start its worker.
    for (let i = 0; i < 600 && (await cacheNames()).join() !== `dig-and-build-${next.newer}`; ++i) await pause(0.2);
    check((await cacheNames()).join() === `dig-and-build-${next.newer}`,
          `the new version is kept in place of the old (${(await cacheNames()).join()})`);
    await page.load();
    await page.until("the menu of the new version", scene("MainScene"));
    const version = await page.evaluate(() => document.querySelector("meta[name=dig-and-build-version]").content);
    check(version === next.newer, `the next launch plays the new version (${version})`);
    await page.close();

    // Without WebGL, at two device pixels a CSS pixel: the whole canvas is drawn, and a tap lands.
    const plainPage = await open(browser, base, { scale: 2, noWebGL: true });
    await plainPage.until("the menu without WebGL", scene("MainScene"));
    await pause(1.5);
    const corner = await canvasStats(browser, plainPage, "no-webgl", { scale: 2, quarter: true });
    check(drawn(corner), "without WebGL the game fills the canvas at two device pixels a pixel");
    await plainPage.touchscreen.tap(rects.play.x, rects.play.y);
    await plainPage.until("the house screen without WebGL", scene("HouseSelectionScene"), 10);
    check(true, "without WebGL a tap lands where it is drawn");
    await plainPage.close();

    // A browser that keeps no IndexedDB (a private window, a locked-down profile) still plays.
    const noStore = await open(browser, base, {
      before: () => Object.defineProperty(window, "indexedDB", { value: undefined }),
    });
    await noStore.until("the menu without IndexedDB", scene("MainScene"));
    const said = noStore.warnings.filter((w) => w.includes("IndexedDB"));
    check(said.length === 1, `one warning without IndexedDB (${said.join(" | ")})`);
    await noStore.close();

    // A phone's notch and rounded corners (faked here: a headless browser has none) keep the
    // controls in from the screen's edges, from the start, and move with them when the phone turns
    // round without changing size. The controls' panel keeps out of each inset by its share of the page.
    const inset = { top: 12, right: 44, bottom: 20, left: 30 };
    const notched = await open(browser, base, { scale: 2, before: `document.addEventListener("DOMContentLoaded", () => {
      const notch = document.createElement("style");
      notch.id = "notch";
      notch.textContent = "#safe-area { padding: ${inset.top}px ${inset.right}px ${inset.bottom}px ${inset.left}px !important }";
      document.head.append(notch);
    })` });
    await notched.until("the menu under a notch", scene("MainScene"));
    await pause(1);
    // The settings control has moved in from the top right corner by the notch's reach: a tap
    // under the notch, where it would be on a bare screen, misses it, and one where it moved to
    // opens the settings.
    const settingsOpen = (e) => e.ev === "active" && e.obj === "Canvas/SettingPanel/Board" && e.on;
    const { settings } = rects;
    await notched.touchscreen.tap(settings.right - inset.right / 2, settings.top + inset.top / 2);
    await pause(1);
    check(!notched.events.some(settingsOpen), "a tap under the notch misses the settings control");
    await notched.touchscreen.tap(settings.x - inset.right, settings.y + inset.top);
    await notched.until("the settings opened beside the notch", settingsOpen, 10);
    check(true, "the settings control answers where the notch has moved it");
    const panel = (e) => e.ev === "anchors" && e.obj === "Canvas";
    const underNotch = notched.events.filter(panel).pop();
    const turned = notched.events.length;
    await notched.peek(`document.getElementById("notch").remove(); dispatchEvent(new Event("orientationchange"))`);
    const bare = await notched.until("the panel without a notch",
                                     (e) => panel(e) && notched.events.indexOf(e) >= turned);
    const across = bare.max[0] - bare.min[0], up = bare.max[1] - bare.min[1];
    const keptOut = [(underNotch.min[0] - bare.min[0]) / across * W, (bare.max[0] - underNotch.max[0]) / across * W,
                  (underNotch.min[1] - bare.min[1]) / up * H, (bare.max[1] - underNotch.max[1]) / up * H];
    check([inset.left, inset.right, inset.bottom, inset.top].every((v, i) => Math.abs(keptOut[i] - v) < 0.5),
          `the controls keep out of the notch, left, right, bottom, top (${keptOut.map((v) => v.toFixed(1))})`);
    await notched.close();

    // Every shape of page, on a screen of two pixels to the point: the canvas follows the page at the
    // screen's own pixels, and the game draws to its edges.
    const shaped = await open(browser, base, { scale: 2 });
    await shaped.until("the menu", scene("MainScene"));
    for (const [w, h] of [[1024, 768], [1280, 800], [1280, 720], [780, 360], [800, 360], [840, 360], [768, 1024]]) {
      await shaped.setViewport({ width: w, height: h, deviceScaleFactor: 2, hasTouch: true });
      await pause(1);
      const canvas = await shaped.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(canvas[0] === 2 * w && canvas[1] === 2 * h, `a ${w} x ${h} page draws ${canvas[0]} x ${canvas[1]} pixels`);
      const shot = await shaped.screenshot({ path: path.join(outDir, `menu_${w}x${h}.png`) });
      const s = await colourStats(browser, shot, { w: 2 * w, h: 2 * h });
      check(s.bare < 0.01 && s.colours >= 12, `a ${w} x ${h} page shows the menu to its edges (${JSON.stringify(s)})`);
    }
  } finally {
    await browser.close();
    await stop(site.behind);
    site.server.close();
  }
}

main().then(() => console.log("browser smoke test: passed"), (e) => {
  console.error(`browser smoke test: FAILED: ${e.message}`);
  process.exit(1);
});
