// What the browser tests and the measurements share: the project's own server, the system's
// Chromium driven by playwright-core (which downloads no browser of its own), the game's page
// with real touch events, and what the game tells the page (tests/web/README.md).
'use strict';

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '../..');
const WEB_BUILD = path.resolve(ROOT, process.env.DRESSUP_WEB_BUILD || 'build-web');

// Chromium from a setting, else from PATH: a user's browser may live anywhere.
function findChromium() {
  const set = process.env.DRESSUP_CHROMIUM || process.env.CHROMIUM;
  if (set) {
    if (!fs.existsSync(set)) throw new Error(`DRESSUP_CHROMIUM names ${set}, which does not exist`);
    return set;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome-stable', 'google-chrome']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error('no Chromium on PATH (chromium, chromium-browser, google-chrome); ' +
    'install Debian\'s chromium (scripts/install-deps --web) or set DRESSUP_CHROMIUM');
}

// scripts/serve-web, the server players use, on a free port of its choosing near a random one; or,
// `plain`, a server that sends none of the headers threads need, as a careless host does.
async function serve(folder = WEB_BUILD, { plain = false } = {}) {
  if (!fs.existsSync(path.join(folder, 'index.html')))
    throw new Error(`${folder}/index.html is missing: run \`make web\` first`);
  const port = 20000 + Math.floor(Math.random() * 20000);
  const args = plain
    ? ['-c', 'import http.server, sys; print("at http://127.0.0.1:%d/" % int(sys.argv[1]), flush=True); ' +
        'http.server.test(HandlerClass=http.server.SimpleHTTPRequestHandler, port=int(sys.argv[1]), ' +
        'bind="127.0.0.1")', String(port)]
    : [path.join(ROOT, 'scripts/serve-web'), folder, '--port', String(port)];
  const child = spawn('python3', args, {
    cwd: folder,
    env: { ...process.env, DRESSUP_SERVE_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let said = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`serve-web did not start: ${said}`)), 15000);
    const listen = (chunk) => {
      said += chunk;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    };
    child.stdout.on('data', listen);
    child.stderr.on('data', listen);
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${said}`)));
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.on('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// Headless, without the background connections a closed network refuses (playwright passes
// --no-sandbox itself). A software WebGL, as on a machine without a GPU.
async function launch() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
  });
}

// The game's page in a fresh profile (its own IndexedDB) the size of a screen: CSS pixels and the
// device's density. args go to the game's command line (--seed 7, --ads never).
async function openGame(browser, server, { width = 1280, height = 720, dpr = 1, args = '', mobile = true,
  context = null } = {}) {
  const ctx = context || await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor: dpr,
    hasTouch: true,
    isMobile: mobile,
  });
  const page = await ctx.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
  });
  await page.goto(server.url + (args ? '?args=' + encodeURIComponent(args) : ''));
  const game = new Game(ctx, page, problems);
  await game.attach();
  return game;
}

class Game {
  constructor(context, page, problems) {
    this.context = context;
    this.page = page;
    this.problems = problems;
  }

  async attach() {
    this.cdp = await this.context.newCDPSession(this.page);
  }

  // What the game tells the page: "scene" (the scene that has come), "tree", "prefs", "log".
  async dump(what) {
    const text = await this.page.evaluate((w) => {
      if (typeof Module === 'undefined' || !Module.calledRun || !Module._dressup_dump) return null;
      return Module.ccall('dressup_dump', 'string', ['string'], [w]);
    }, what);
    if (what === 'scene' || text === null) return text;
    if (text === '') throw new Error(`the game has no ${what} to show`);
    return JSON.parse(text);
  }

  // Until the scene has loaded, replaced the last one and run a frame: real time, not game time.
  async waitScene(name, seconds = 60) {
    const until = Date.now() + seconds * 1000;
    let seen = null;
    while (Date.now() < until) {
      seen = await this.dump('scene');
      if (seen === name) return;
      await this.page.waitForTimeout(50);
    }
    throw new Error(`the scene ${name} did not come within ${seconds} s (the page shows ` +
      `${seen === null ? 'no running game' : seen ? 'the scene ' + seen : 'a scene still loading'}` +
      `${this.problems.length ? '; page errors: ' + this.problems.join(' | ') : ''})`);
  }

  // n more frames of the game's own loop.
  async frames(n = 1) {
    await this.page.evaluate((count) => new Promise((resolve) => {
      const target = Module.frames.run + count;
      const check = () => (Module.frames.run >= target ? resolve() : requestAnimationFrame(check));
      requestAnimationFrame(check);
    }), n);
  }

  // The canvas: its CSS box and its pixels.
  async canvas() {
    return this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height, width: c.width,
        height: c.height, dpr: window.devicePixelRatio };
    });
  }

  // A UI node's centre in CSS pixels of the page, from the screen rectangle the game gives it
  // (pixels of the canvas from its bottom left). fx, fy pick another point than the centre.
  async pointOf(name, { tree = null, fx = 0.5, fy = 0.5 } = {}) {
    const t = tree || await this.dump('tree');
    const node = findNode(t, name);
    if (!node) throw new Error(`no node ${name} in the game's tree`);
    if (!node.activeInHierarchy) throw new Error(`${name} is not shown`);
    if (!node.screenRect) throw new Error(`${name} is not a UI node`);
    const [x, y, w, h] = node.screenRect;
    const c = await this.canvas();
    const content = await this.dump('content');
    return {
      x: c.left + (content.x + x + fx * w) * c.cssWidth / c.width,
      y: c.top + (content.y + content.height - (y + fy * h)) * c.cssHeight / c.height,
    };
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id === undefined ? i : p.id, radiusX: 4,
        radiusY: 4, force: 1 })),
    });
  }

  // A finger down and up again a few frames later, as a child's tap.
  async tap(p) {
    await this.touch('touchStart', [p]);
    await this.frames(3);
    await this.touch('touchEnd', []);
    await this.frames(3);
  }

  async tapNode(name, options) {
    await this.tap(await this.pointOf(name, options));
  }

  // One finger from `from` to `to` in `steps` moves, one move per frame; onMove(i) after each.
  async drag(from, to, steps = 20, onMove = null) {
    await this.touch('touchStart', [from]);
    await this.frames(2);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await this.frames(1);
      if (onMove) await onMove(i);
    }
    await this.touch('touchEnd', []);
    await this.frames(3);
  }

  // Two fingers spreading apart (or closing in) about a centre.
  async pinch(centre, fromGap, toGap, steps = 15) {
    const at = (gap) => [{ x: centre.x - gap / 2, y: centre.y, id: 0 }, { x: centre.x + gap / 2, y: centre.y, id: 1 }];
    await this.touch('touchStart', at(fromGap).slice(0, 1));
    await this.touch('touchStart', at(fromGap));
    await this.frames(2);
    for (let i = 1; i <= steps; ++i) {
      await this.touch('touchMove', at(fromGap + (toGap - fromGap) * i / steps));
      await this.frames(1);
    }
    await this.touch('touchEnd', at(toGap).slice(0, 1));
    await this.touch('touchEnd', []);
    await this.frames(3);
  }

  // The player's data as the game wrote it to IndexedDB, compared with its own copy in memory:
  // true once every file of the data folder has been written back.
  async dataSaved() {
    return this.page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onerror = () => resolve(false);
      open.onsuccess = () => {
        const db = open.result;
        let store;
        try {
          store = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
        } catch (e) {
          db.close();
          return resolve(false);
        }
        const all = store.getAll();
        const keys = store.getAllKeys();
        all.onsuccess = () => keys.onsuccess = () => {
          const saved = new Map(keys.result.map((k, i) => [k, all.result[i]]));
          db.close();
          const walk = (dir) => FS.readdir(dir).filter((n) => n !== '.' && n !== '..').every((n) => {
            const p = dir + '/' + n;
            const st = FS.stat(p);
            if (FS.isDir(st.mode)) return saved.has(p) && walk(p);
            const mine = FS.readFile(p);
            const entry = saved.get(p);
            if (!entry || !entry.contents || entry.contents.length !== mine.length) return false;
            // Bytes, whatever typed array the file was written from.
            const theirs = new Uint8Array(entry.contents.buffer, entry.contents.byteOffset, entry.contents.length);
            for (let i = 0; i < mine.length; ++i) if (mine[i] !== theirs[i]) return false;
            return true;
          });
          try {
            resolve(walk('/data'));
          } catch (e) {
            resolve(false);
          }
        };
      };
    }));
  }

  async waitSaved(seconds = 20) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      if (await this.dataSaved()) return;
      await this.page.waitForTimeout(100);
    }
    throw new Error(`the player's data was not written to IndexedDB within ${seconds} s`);
  }

  // The page as the player sees it, as a PNG.
  async screenshot() {
    return this.page.screenshot({ type: 'png' });
  }

  async close() {
    await this.context.close();
  }
}

// A node by name, or by a path of names ending in it ("Panel/BtnYes"), anywhere in a tree dump;
// with its path from its root, or null.
function findNodeAndPath(tree, name) {
  const parts = name.split('/');
  let found = null;
  const walk = (node, trail) => {
    const here = trail.concat(node.name);
    const tail = here.slice(-parts.length);
    if (!found && tail.length === parts.length && tail.every((p, i) => p === parts[i])) found = { node, path: here };
    for (const child of node.children || []) walk(child, here);
  };
  for (const scene of tree.scenes || [])
    for (const root of scene.roots || []) walk(root, []);
  return found;
}

function findNode(tree, name) {
  const found = findNodeAndPath(tree, name);
  return found && found.node;
}

function textOf(node) {
  for (const c of (node && node.components) || [])
    if (c.type === 'Text') return c.fields.text;
  return null;
}

function outfit(prefs) {
  const out = [];
  for (let i = 0; i < (prefs.alst_EquippedItemsList_cnt || 0); ++i) out.push(prefs['alst_EquippedItemsList_' + i]);
  return out.sort();
}

// The native game, headless, on a script; returns its standard error for messages.
function runNative(script, { args = [], dataDir }) {
  const binary = process.env.DRESSUP_NATIVE || path.join(ROOT, 'build/bin/dressup');
  if (!fs.existsSync(binary)) throw new Error(`no native game at ${binary}: build it, or set DRESSUP_NATIVE`);
  const run = spawnSync(binary, ['--content', path.join(ROOT, 'content'), '--data-dir', dataDir, ...args,
    '--script', '-'], {
    input: script,
    encoding: 'utf8',
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', MESA_SHADER_CACHE_DISABLE: 'true',
      ASAN_OPTIONS: 'detect_leaks=0' },
    timeout: 180000,
  });
  if (run.status !== 0) throw new Error(`the native game failed (${run.status}): ${run.stderr}`);
  return run.stderr;
}

// Mean difference of each channel between two PNGs of one size, as a share of full scale,
// decoded by the page's own image decoder.
async function compareImages(page, pngA, pngB) {
  return page.evaluate(async ([a, b]) => {
    const load = (b64) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('not a picture'));
      img.src = 'data:image/png;base64,' + b64;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height)
      return { error: `sizes differ: ${ia.width}x${ia.height} and ${ib.width}x${ib.height}` };
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    const sum = [0, 0, 0];
    for (let i = 0; i < pa.length; i += 4)
      for (let k = 0; k < 3; ++k) sum[k] += Math.abs(pa[i + k] - pb[i + k]);
    const n = pa.length / 4;
    return { width: ia.width, height: ia.height, channels: sum.map((s) => s / n / 255) };
  }, [pngA.toString('base64'), pngB.toString('base64')]);
}

module.exports = { ROOT, WEB_BUILD, findChromium, serve, launch, openGame, Game, findNode, findNodeAndPath, textOf, outfit, runNative,
  compareImages };
