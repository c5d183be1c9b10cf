#!/usr/bin/env node
// The browser build's figures, measured in one run: what a player downloads (raw and gzip), how long
// a page load takes to the first frame and to the dress-up screen on 127.0.0.1, and the gaps between
// frames while a finger drags the item strip in headless Chromium.
//   node tests/web/measure.js [--runs N] [--json FILE]     (make bench-web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
}
const RUNS = Number(option('--runs', '3'));

const MB = 1024 * 1024;
const mb = (bytes) => (bytes / MB).toFixed(2) + ' MB';
const ms = (v) => v.toFixed(1) + ' ms';

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const at = (sorted.length - 1) * q, lo = Math.floor(at), hi = Math.ceil(at);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - lo);
}

function sizes() {
  const out = {};
  for (const name of ['dressup.wasm', 'dressup.data', 'dressup.js', 'dressup.worker.js', 'index.html']) {
    const file = path.join(h.WEB_BUILD, name);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    out[name] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return out;
}

// Times from the page's own clock (0 is the start of the navigation): the first frame the game
// drew, and the frame on which the dress-up scene had come.
async function load(browser, server) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true, isMobile: true });
  await context.addInitScript(() => {
    const watch = () => {
      if (typeof Module !== 'undefined' && Module.calledRun && Module._dressup_dump &&
          Module.ccall('dressup_dump', 'string', ['string'], ['scene']) === 'GameDressUp') {
        window.dressUpMs = performance.now();
        return;
      }
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  const page = await context.newPage();
  await page.goto(server.url + '?args=' + encodeURIComponent('--ads never'));
  await page.waitForFunction(() => window.dressUpMs !== undefined, null, { timeout: 120000, polling: 100 });
  const t = await page.evaluate(() => ({ firstFrame: Module.firstFrameMs, dressUp: window.dressUpMs }));
  return { context, page, ...t };
}

// A finger moving up and down the item strip, one move every 16 ms, for `seconds`; the gaps between
// the frames the game drew meanwhile, as the page's clock saw them.
async function dragGaps(context, page, seconds = 3) {
  const game = new h.Game(context, page, []);
  await game.attach();
  await page.waitForTimeout(1500);
  const tree = await game.dump('tree');
  const from = await game.pointOf('ScrollPaneItems', { tree, fy: 0.3 });
  await page.evaluate(() => {
    window.frameTimes = [];
    window.runTimes = [];
    const done = Module.dressupFrameDone;
    Module.dressupFrameDone = (drawn) => {
      window.runTimes.push(performance.now());
      if (drawn) window.frameTimes.push(performance.now());
      done(drawn);
    };
  });
  await game.touch('touchStart', [from]);
  // Sent on the clock, not after each answer, so the finger moves every frame however slow the
  // round trip to the browser is.
  const sent = [];
  const started = Date.now();
  for (let i = 0; Date.now() - started < seconds * 1000; ++i) {
    const y = from.y - 120 * Math.abs(Math.sin(i / 30));
    sent.push(game.touch('touchMove', [{ x: from.x, y }]));
    await new Promise((r) => setTimeout(r, 8));
  }
  await Promise.all(sent);
  await game.touch('touchEnd', []);
  const { drawn, run } = await page.evaluate(() => ({ drawn: window.frameTimes, run: window.runTimes }));
  const gaps = (times) => times.slice(1).map((t, i) => t - times[i]);
  return { drawn: gaps(drawn), run: gaps(run) };
}

async function main() {
  const server = await h.serve();
  const browser = await h.launch();
  const result = { sizes: sizes(), loads: [], dragGaps: [] };
  try {
    for (let run = 0; run < RUNS; ++run) {
      const { context, page, firstFrame, dressUp } = await load(browser, server);
      result.loads.push({ firstFrame, dressUp });
      if (run === 0) result.dragGaps = await dragGaps(context, page);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }

  const s = result.sizes;
  console.log('Browser build (' + h.WEB_BUILD + ')');
  for (const [name, v] of Object.entries(s))
    console.log(`  ${name.padEnd(18)} ${mb(v.raw).padStart(10)} raw ${mb(v.gzip).padStart(10)} gzip`);
  const total = Object.values(s).reduce((a, v) => ({ raw: a.raw + v.raw, gzip: a.gzip + v.gzip }), { raw: 0, gzip: 0 });
  console.log(`  ${'all'.padEnd(18)} ${mb(total.raw).padStart(10)} raw ${mb(total.gzip).padStart(10)} gzip`);
  const first = result.loads.map((l) => l.firstFrame), dress = result.loads.map((l) => l.dressUp);
  console.log(`Page load on 127.0.0.1, median of ${RUNS}: first frame ${ms(quantile(first, 0.5))} ` +
    `(runs: ${first.map((v) => v.toFixed(0)).join(', ')}), dress-up screen ${ms(quantile(dress, 0.5))} ` +
    `(runs: ${dress.map((v) => v.toFixed(0)).join(', ')}; the loading bar holds five seconds)`);
  for (const [which, g] of Object.entries(result.dragGaps))
    console.log(`Gaps between frames ${which} while dragging (${g.length}): median ${ms(quantile(g, 0.5))}, ` +
      `p95 ${ms(quantile(g, 0.95))}, max ${ms(Math.max(...g))}`);
  const out = option('--json', null);
  if (out) fs.writeFileSync(out, JSON.stringify({ ...result, total }, null, 1));
}

main().catch((e) => {
  console.error('measure: ' + (e && e.stack || e));
  process.exit(1);
});
