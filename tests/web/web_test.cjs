// The web page in headless Chromium: served on 127.0.0.1, driven through its
// buttons, the keyboard and ?keys=, its display compared pixel for pixel with
// the runner's screenshot of the same keys at the same clock.
//   node web_test.cjs PAGE_DIR VORNAX_CLI CHROMIUM
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const [pageDir, cli, chromium] = process.argv.slice(2);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png" };
const CLOCK = "2026-12-15T10:20:00";

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(pageDir, path.basename(name));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The runner's screenshot of a script; --settle 0: the script's own waits
// end where the page is read.
function reference(keys, extra = []) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "vornax-web-")), "ref.png");
  execFileSync(cli, ["--clock", CLOCK.replace("T", " "), "--settle", "0", "--keys", keys, "--screenshot", out, ...extra]);
  return fs.readFileSync(out).toString("base64");
}

// Differing pixels between the page's display and a PNG (decoded by the browser).
async function compare(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, c.width, c.height).data;
    const lcd = document.getElementById("lcd");
    const got = lcd.getContext("2d").getImageData(0, 0, lcd.width, lcd.height).data;
    if (img.width !== lcd.width || img.height !== lcd.height) return { size: [img.width, img.height], diff: -1 };
    let diff = 0, first = null;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        if (!first) first = { x: (i / 4) % lcd.width, y: Math.floor(i / 4 / lcd.width) };
        ++diff;
      }
    }
    return { diff: diff, first: first };
  }, png);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(browser, base, query) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("dialog", (d) => (d.type() === "confirm" ? d.accept() : d.dismiss()));
  await page.setViewport({ width: 1000, height: 700 });
  await page.goto(base + "/index.html?" + query);
  await page.waitForFunction(() => window.vornax && window.vornax.ready, { timeout: 30000 });
  page.errors = errors;
  return page;
}

async function clickKey(page, token) {
  const b = await page.$('button.key[data-token="' + token + '"]');
  const box = await b.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.up();
}

async function main() {
  const server = await serve();
  const base = "http://127.0.0.1:" + server.address().port;
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run", "--lang=en-US"],
  });
  let failed = 0;
  const check = async (name, fn) => {
    try {
      await fn();
      console.log("ok   " + name);
    } catch (e) {
      ++failed;
      console.log("FAIL " + name + "\n     " + String(e.message || e).split("\n").join("\n     "));
    }
  };
  try {
    // Times end half a second after a whole second, so that the clock on
    // the status line reads the same in real and virtual time.
    await check("?keys= runs the script and the display matches the runner's", async () => {
      const keys = "POWER wait=4000 DOWN ENTER wait=1050 DOWN DOWN wait=700";
      const page = await open(browser, base, "clock=" + CLOCK + "&keys=" + encodeURIComponent(keys));
      await page.waitForFunction(() => window.vornax.scriptDone, { timeout: 30000 });
      const r = await compare(page, reference(keys));
      assert.equal(r.diff, 0, "pixels differ from the runner's screenshot: " + JSON.stringify(r));
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    await check("the panel's buttons and the keyboard press keys", async () => {
      const page = await open(browser, base, "clock=" + CLOCK);
      const t0 = Date.now();
      await clickKey(page, "POWER");
      await sleep(4300 - (Date.now() - t0));
      await page.keyboard.press("ArrowDown");
      await sleep(200);
      await page.keyboard.press("ArrowDown");
      await sleep(200);
      await page.keyboard.press("Enter");
      await sleep(6500 - (Date.now() - t0));
      const r = await compare(page, reference("POWER wait=4150 DOWN wait=50 DOWN wait=50 ENTER wait=1650"));
      assert.equal(r.diff, 0, "pixels differ from the runner's screenshot: " + JSON.stringify(r));

      // Idle in a menu the page costs the browser next to nothing.
      const before = await page.metrics();
      await sleep(3000);
      const after = await page.metrics();
      const share = (after.TaskDuration - before.TaskDuration) / ((after.Timestamp - before.Timestamp) || 3);
      console.log("     idle page: " + (100 * share).toFixed(2) + " % of a core");
      assert.ok(share < 0.05, "idle page uses " + (100 * share).toFixed(1) + " % of a core");
      await page.close();
    });

    await check("the browser's language is the language of the first power-on", async () => {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(navigator, "language", { get: () => "de-AT" });
      });
      const keys = "POWER wait=4000 DOWN wait=1200";
      await page.goto(base + "/index.html?clock=" + CLOCK + "&keys=" + encodeURIComponent(keys));
      await page.waitForFunction(() => window.vornax && window.vornax.scriptDone, { timeout: 30000 });
      const r = await compare(page, reference(keys, ["--locale", "de"]));
      assert.equal(r.diff, 0, "pixels differ from the runner's German screen: " + JSON.stringify(r));
      await page.close();
    });

    await check("a movie recorded on the page is a file of 5-byte records", async () => {
      const page = await open(browser, base, "clock=" + CLOCK + "&keys=" + encodeURIComponent("POWER wait=4000"));
      await page.waitForFunction(() => window.vornax.scriptDone, { timeout: 30000 });
      await page.click('[data-tool="record"]');
      await sleep(300);
      for (const k of ["ArrowDown", "ArrowDown", "Enter"]) {
        await page.keyboard.press(k);
        await sleep(300);
      }
      await page.click('[data-tool="record"]');
      await sleep(300);
      const bytes = await page.evaluate(() => Array.from(Module.FS.readFile("/" + window.vornax.table.movie)));
      assert.ok(bytes.length >= 15 && bytes.length % 5 === 0, "movie of " + bytes.length + " bytes");
      await page.close();
    });

    await check("Screenshot 2x downloads the display as a 640 x 480 PNG", async () => {
      const page = await open(browser, base, "clock=" + CLOCK);
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vornax-shot-"));
      const cdp = await page.createCDPSession();
      await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: dir });
      await page.click('[data-tool="shot2"]');
      let files = [];
      for (let i = 0; i < 50 && !files.length; ++i) {
        await sleep(100);
        files = fs.readdirSync(dir).filter((f) => f.endsWith(".png"));
      }
      assert.equal(files.length, 1, "downloads: " + fs.readdirSync(dir).join(", "));
      assert.match(files[0], /^vornax-\d{8}-\d{6}-2x\.png$/);
      const png = fs.readFileSync(path.join(dir, files[0]));
      assert.equal(png.toString("latin1", 1, 4), "PNG");
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 480]);
      await page.close();
    });

    await check("a bad script shows the runner's message and presses nothing", async () => {
      const page = await open(browser, base, "clock=" + CLOCK + "&keys=" + encodeURIComponent("POWER bogus"));
      await sleep(1500);
      const status = await page.$eval("#status", (e) => e.textContent);
      assert.match(status, /line 1, column 7: unknown token 'bogus'/);
      const r = await compare(page, reference("wait=1500"));
      assert.equal(r.diff, 0, "the display changed: " + JSON.stringify(r));
      await page.close();
    });

    await check("a bad clock is refused with a message", async () => {
      const page = await open(browser, base, "clock=2026-02-30T10:00:00&keys=POWER");
      await sleep(300);
      assert.match(await page.$eval("#status", (e) => e.textContent), /bad clock '2026-02-30T10:00:00'/);
      await page.close();
    });
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed ? failed + " failed" : "all passed");
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(1); });
