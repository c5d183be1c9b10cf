// The game's browser build in headless Chromium, played by touch as on a phone: taps, a drag, a
// pinch, a reload, the parental gate, the page's own refusals, and its pixels against the native
// game's. Every case waits for the dress-up scene to have come, never for a number of seconds.
'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');

const ITEM = 'ScrollPaneItems/PanelItems/BtnItem';
const GATE = 'DialogParentGate/Panel/';
const MORE_GAMES = 'https://play.google.com/store/apps/developer?id=Dolly+Studio';

let server, browser;
before(async () => {
  server = await h.serve();
  browser = await h.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

// The game on a new player's page, the dress-up scene come. No ad service: a banner arriving a
// moment later would shrink the item strip under a finger already on its way.
async function dressUp(options = {}) {
  const game = await h.openGame(browser, server, { ...options, args: '--ads never ' + (options.args || '') });
  await game.waitScene('GameDressUp');
  await settle(game);
  return game;
}

// Until the picture holds still: the game draws a frame only when something changed, so frames
// run without one being drawn mean the buttons have come in and the camera has arrived. A screen
// with something that never rests (a blinking caret, a pulsing button) is waited for by the node
// that matters: shown, its centre in the same place for a few frames.
async function settle(game, node = null) {
  if (node) {
    let last = null, same = 0;
    for (const until = Date.now() + 20000; Date.now() < until;) {
      const found = h.findNode(await game.dump('tree'), node);
      const r = found && found.activeInHierarchy && found.screenRect;
      const now = r ? [r[0] + r[2] / 2, r[1] + r[3] / 2] : null;
      same = now && last && Math.hypot(now[0] - last[0], now[1] - last[1]) < 1 ? same + 1 : 0;
      if (same >= 5) return;
      last = now;
      await game.frames(2);
    }
    throw new Error(`${node} did not come to rest`);
  }
  await game.page.evaluate((n) => new Promise((resolve, reject) => {
    const started = performance.now();
    let last = Module.frames.drawn, still = 0, seen = Module.frames.run;
    const check = () => {
      if (Module.frames.run !== seen) {
        seen = Module.frames.run;
        still = Module.frames.drawn === last ? still + 1 : 0;
        last = Module.frames.drawn;
      }
      if (still >= n) return resolve();
      if (performance.now() - started > 20000) return reject(new Error('the picture never held still'));
      requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }), 20);
}

// The two strips, their windows and the arrows that move them a step.
const STRIPS = [
  { pane: 'ScrollPaneItems', axis: 1, towardsLow: 'BtnItemsDown', towardsHigh: 'BtnItemsUp' },
  { pane: 'ScrollPaneItemGroups', axis: 0, towardsLow: 'BtnGroupsLeft', towardsHigh: 'BtnGroupsRight' },
];

// Steps a strip with its arrows until the node is whole inside the strip's window; the tree then.
async function scrollIntoView(game, name) {
  for (let i = 0; i < 12; ++i) {
    const tree = await game.dump('tree');
    const found = h.findNodeAndPath(tree, name);
    assert.ok(found, `no ${name} in the game's tree`);
    const strip = STRIPS.find((s) => found.path.includes(s.pane));
    if (!strip) return tree;
    const view = h.findNode(tree, strip.pane).screenRect, rect = found.node.screenRect;
    const a = strip.axis, low = rect[a], high = rect[a] + rect[a + 2];
    if (process.env.DEBUG_WEB) console.log('scroll', name, rect, view);
    // Nine tenths in view is in view: a strip's step may leave the last pixels under its edge.
    const slack = rect[a + 2] / 10;
    if (low >= view[a] - slack && high <= view[a] + view[a + 2] + slack) return tree;
    await game.tapNode(low < view[a] ? strip.towardsLow : strip.towardsHigh, { tree });
    await settle(game);
  }
  throw new Error(`${name} does not come into its strip's window`);
}

function stem(sprite) {
  return path.basename(sprite || '', '.svg');
}

function iconOf(tree, button) {
  const icon = h.findNode(tree, button + '/Icon');
  const image = icon && icon.components.find((c) => c.type === 'Image');
  return image ? stem(image.fields.sprite) : null;
}

function itemNames(outfit) {
  return outfit.map((id) => id.split('/').pop());
}

// The item buttons shown whole in the strip's window, with the item each shows.
function visibleItems(tree) {
  const [vx, vy, vw, vh] = h.findNode(tree, 'ScrollPaneItems').screenRect;
  const out = [];
  for (let i = 0; ; ++i) {
    const node = h.findNode(tree, ITEM + i);
    if (!node) return out;
    const [x, y, w, hh] = node.screenRect;
    if (node.activeInHierarchy && x >= vx - 1 && x + w <= vx + vw + 1 && y >= vy - 1 && y + hh <= vy + vh + 1)
      out.push({ button: ITEM + i, item: iconOf(tree, ITEM + i) });
  }
}

// A shown item not worn yet, and its button.
async function unwornItem(game, tree) {
  const worn = itemNames(h.outfit(await game.dump('prefs')));
  const item = visibleItems(tree).find((v) => v.item && !worn.includes(v.item));
  assert.ok(item, 'an item to put on is in view: ' + JSON.stringify(visibleItems(tree)));
  return item;
}

describe('the game in the browser', () => {
  // Where the finger lands is where the game sees it, on a phone, a tablet and a laptop: the tap
  // on a button's picture wears the item that button shows, and the canvas has every device pixel.
  const screens = [
    { name: 'phone, 844x390 at 3x', width: 844, height: 390, dpr: 3 },
    { name: 'tablet, 1280x800 at 2x', width: 1280, height: 800, dpr: 2 },
    { name: 'laptop, 1024x768 at 1x', width: 1024, height: 768, dpr: 1 },
  ];
  for (const screen of screens) {
    it(`taps land on the item they touch: ${screen.name}`, async () => {
      const game = await dressUp(screen);
      try {
        const c = await game.canvas();
        assert.deepEqual([c.width, c.height], [Math.round(screen.width * screen.dpr),
          Math.round(screen.height * screen.dpr)], 'the canvas is as sharp as the screen');
        assert.deepEqual([c.cssWidth, c.cssHeight], [screen.width, screen.height], 'and fills the page');

        // The tops: a second tap takes a top off again, so a tap seen twice shows as none.
        await game.tapNode('BtnItemGroup4', { tree: await scrollIntoView(game, 'BtnItemGroup4') });
        await settle(game);
        const tops = visibleItems(await game.dump('tree')).map((v) => v.item);
        assert.ok(tops.length >= 2 && tops.every((t) => /^top/.test(t)), `the strip shows the tops: ${tops}`);
        // The centre of one, then near the corner of another: an offset or a scale would miss.
        for (const [fx, fy] of [[0.5, 0.5], [0.25, 0.75]]) {
          const tree = await game.dump('tree');
          const { button, item } = await unwornItem(game, tree);
          const shotBefore = await game.screenshot();
          await game.tapNode(button, { tree, fx, fy });
          await settle(game);
          const now = itemNames(h.outfit(await game.dump('prefs')));
          assert.ok(now.includes(item), `the tap on ${button} wears ${item}: ${now.join(', ')}`);
          assert.notDeepEqual(await game.screenshot(), shotBefore, 'and the doll shows it');
        }
      } finally {
        await game.close();
      }
    });
  }

  it('a drag moves the item panel and wears nothing', async () => {
    const game = await dressUp();
    try {
      const tree = await game.dump('tree');
      const panel = h.findNode(tree, 'ScrollPaneItems/PanelItems').screenRect;
      const outfit = h.outfit(await game.dump('prefs'));
      const from = await game.pointOf(visibleItems(tree)[0].button, { tree });
      await game.drag(from, { x: from.x, y: from.y - 220 }, 20);
      await settle(game);
      const moved = h.findNode(await game.dump('tree'), 'ScrollPaneItems/PanelItems').screenRect;
      // Up the page is up the canvas: the panel's bottom rises.
      assert.ok(moved[1] - panel[1] > 100, `the panel followed the finger: ${panel[1]} -> ${moved[1]}`);
      assert.deepEqual(h.outfit(await game.dump('prefs')), outfit, 'a drag is not a tap');
    } finally {
      await game.close();
    }
  });

  it('a two-finger pinch leaves the page unzoomed and the game in charge of its camera', async () => {
    // The same pinch zooms a plain page: the gesture is a real one.
    const plain = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
      hasTouch: true, isMobile: true });
    try {
      const page = await plain.newPage();
      await page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
        '<div style="width: 2000px; height: 2000px">page</div>');
      const cdp = await plain.newCDPSession(page);
      const at = (gap) => [{ x: 420 - gap / 2, y: 200, id: 0 }, { x: 420 + gap / 2, y: 200, id: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(60) });
      for (let i = 1; i <= 15; ++i) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(60 + 16 * i) });
        await page.waitForTimeout(16);
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.waitForFunction(() => visualViewport.scale > 1.5);
    } finally {
      await plain.close();
    }

    const game = await dressUp({ width: 844, height: 390, dpr: 3 });
    try {
      const camera = () => game.dump('tree').then((t) =>
        h.findNode(t, 'Main Camera').components.find((c) => c.type === 'Camera').fields.orthographicSize);
      const size = await camera();
      const outfit = h.outfit(await game.dump('prefs'));
      // Between the dolls, on the floor: nothing there to take off.
      await game.pinch({ x: 422, y: 330 }, 60, 300);
      await settle(game);
      const view = await game.page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
      assert.deepEqual(view, { scale: 1, x: 0, y: 0 }, 'the page neither zooms nor scrolls');
      assert.equal(await camera(), size, 'the camera keeps its framing');
      assert.deepEqual(h.outfit(await game.dump('prefs')), outfit);
      // No finger is left held down: the next tap is a tap.
      const tree = await game.dump('tree');
      const { button, item } = await unwornItem(game, tree);
      await game.tapNode(button, { tree });
      await settle(game);
      assert.ok(itemNames(h.outfit(await game.dump('prefs'))).includes(item), 'a tap after the pinch still wears');
    } finally {
      await game.close();
    }
  });

  it('a reload finds the same outfit, album and unlocks', async () => {
    // No video ever comes: the unlock is the ten-second wait's.
    const game = await dressUp();
    try {
      let tree = await game.dump('tree');
      await game.tapNode((await unwornItem(game, tree)).button, { tree });
      await game.tapNode('BtnSaveLook');
      await settle(game);
      await game.tapNode('BtnItemGroup3', { tree: await scrollIntoView(game, 'BtnItemGroup3') });
      await settle(game);
      await game.tapNode('Lock2', { tree: await scrollIntoView(game, 'Lock2') });
      await settle(game, 'DialogUnlock/Panel/BtnYes');
      await game.tapNode('DialogUnlock/Panel/BtnYes');
      const until = Date.now() + 40000;
      while ((await game.dump('prefs')).Lock2Group3number_doll0 !== 1) {
        assert.ok(Date.now() < until, 'the item unlocks after the wait');
        await game.page.waitForTimeout(250);
      }
      await settle(game);
      const before = await game.dump('prefs');
      await game.waitSaved();

      await game.page.reload();
      await game.waitScene('GameDressUp');
      await settle(game);
      const after = await game.dump('prefs');
      assert.deepEqual(h.outfit(after), h.outfit(before), 'the same outfit');
      assert.equal(after.Lock2Group3number_doll0, 1, 'the unlock stays');
      assert.ok(!h.findNode(await game.dump('tree'), 'Lock2').activeInHierarchy, 'no lock on the unlocked item');
      await game.tapNode('BtnAlbum');
      await settle(game);
      tree = await game.dump('tree');
      const look = h.findNode(tree, 'PanelLooks/BtnLook0');
      assert.ok(look && look.activeInHierarchy, 'the album still has the saved look');
      assert.equal(h.findNode(tree, 'PanelLooks/BtnLook1'), null, 'and only that one');
    } finally {
      await game.close();
    }
  });

  it('by touch, a swatch paints the worn top, the studio\'s shutter hands its photo to the downloads, and a reload keeps the colour', async () => {
    const game = await dressUp();
    try {
      await game.tapNode('BtnItemGroup4', { tree: await scrollIntoView(game, 'BtnItemGroup4') });
      await settle(game, 'PaintStrip/Colour3');
      await game.tapNode('PaintStrip/Colour3');
      await settle(game);
      const painted = (await game.dump('prefs'))['paint:Tops1/top1'];
      assert.match(painted || '', /^main=#[0-9a-f]{6}$/, 'the worn top takes the swatch\'s colour');

      await game.tapNode('BtnCamera');
      await settle(game, 'Studio/SafeArea/Choices/BtnShutter');
      assert.ok(!h.findNode(await game.dump('tree'), 'Canvas/SafeArea').activeInHierarchy, 'the game\'s buttons are away');
      const download = game.page.waitForEvent('download', { timeout: 20000 });
      await game.tapNode('Studio/SafeArea/Choices/BtnShutter');
      assert.match((await download).suggestedFilename(), /\.png$/, 'after the countdown the photo is a PNG download');
      await settle(game, 'PopupScreenshot/Panel/BtnClose');
      await game.tapNode('PopupScreenshot/Panel/BtnClose');
      await settle(game, 'Studio/SafeArea/BtnBack');
      await game.tapNode('Studio/SafeArea/BtnBack');
      await settle(game);
      assert.ok(h.findNode(await game.dump('tree'), 'Canvas/SafeArea').activeInHierarchy, 'and back again');
      await game.waitSaved();

      await game.page.reload();
      await game.waitScene('GameDressUp');
      await settle(game);
      assert.equal((await game.dump('prefs'))['paint:Tops1/top1'], painted, 'the colour stays');
    } finally {
      await game.close();
    }
  });

  it('the parental gate opens a new tab only for the right digits', async () => {
    const game = await dressUp({ args: '--seed 1234' });
    const opened = [];
    game.context.on('page', (p) => opened.push(p));
    await game.context.route('https://play.google.com/**', (r) => r.fulfill({ contentType: 'text/html', body: 'store' }));
    try {
      // The gear asks the gate first; the parents' panel and its links come only after the answer.
      await game.tapNode('BtnParents');
      await settle(game, GATE + 'BtnSubmit');
      let tree = await game.dump('tree');
      assert.ok(h.findNode(tree, 'DialogParentGate').activeInHierarchy, 'the gate asks first');
      assert.ok(!h.findNode(tree, 'PanelParents').activeInHierarchy, 'no panel before the answer');
      const answer = answerOf(h.textOf(h.findNode(tree, GATE + 'Message')));
      assert.equal(answer.length, 3, 'three numbers in words');
      const wrong = answer.slice(0, 2) + (answer[2] === '3' ? '1' : String(Number(answer[2]) + 1));

      const enter = async (digits) => {
        for (const d of digits) await game.tapNode(GATE + 'BtnDigit' + d);
        await game.tapNode(GATE + 'BtnSubmit');
        await game.frames(10);
      };
      await enter(wrong);
      await game.page.waitForTimeout(500);
      tree = await game.dump('tree');
      assert.ok(!h.findNode(tree, 'PanelParents').activeInHierarchy, 'wrong digits open no panel');

      await enter(answer);
      await settle(game, 'Links/BtnMoreGames');
      assert.equal(opened.length, 0, 'the answer alone opens no page');
      assert.deepEqual(await game.page.evaluate(() => Module.openedUrls), []);

      // The link opens within the tap's own event, so the browser lets the new tab through.
      const tab = game.context.waitForEvent('page', { timeout: 10000 });
      await game.tapNode('Links/BtnMoreGames');
      const page = await tab;
      await page.waitForLoadState();
      assert.equal(page.url(), MORE_GAMES, 'the publisher\'s page');
      assert.equal(opened.length, 1, 'in one new tab');
      await game.frames(10);
      tree = await game.dump('tree');
      assert.ok(!h.findNode(tree, 'DialogParentGate').activeInHierarchy, 'and the game is back');
      assert.ok(!h.findNode(tree, 'PanelParents').activeInHierarchy, 'the panel closes after one link');
    } finally {
      await game.close();
    }
  });

  it('a native and a web picture of the same outfit agree within 3 % per channel', async (t) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-web-'));
    const native = path.join(data, 'native.png');
    try {
      h.runNative(`size 1280 720\nseed 7\nwait scene GameDressUp\nseconds 2\nclick BtnItem1\nseconds 2\n` +
        `screenshot ${native}\n`, { args: ['--ads', 'never'], dataDir: data });
      const game = await dressUp({ width: 1280, height: 720, dpr: 1, mobile: false, args: '--seed 7' });
      try {
        await game.tapNode(ITEM + '1');
        await settle(game);
        const web = await game.screenshot();
        const diff = await h.compareImages(game.page, fs.readFileSync(native), web);
        assert.equal(diff.error, undefined, diff.error);
        t.diagnostic(`mean difference per channel: ${diff.channels.map((c) => (c * 100).toFixed(2) + ' %').join(', ')}`);
        for (const [k, share] of diff.channels.entries())
          assert.ok(share <= 0.03, `${'RGB'[k]} differs by ${(share * 100).toFixed(2)} % on average`);
      } finally {
        await game.close();
      }
    } finally {
      fs.rmSync(data, { recursive: true, force: true });
    }
  });
});

describe('what the page says when the game cannot run', () => {
  // What a browser or a host lacks, as the page's scripts see it before the game loads.
  const lacks = [
    { what: 'threads', script: () => { Object.defineProperty(window, 'SharedArrayBuffer', { value: undefined }); }, says: /threads.*newer browser/ },
    { what: 'the isolation threads need', plain: true,
      says: /threads.*Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp/ },
    { what: 'WebAssembly', script: () => { delete window.WebAssembly; }, says: /WebAssembly: a newer browser/ },
    { what: 'IndexedDB', script: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
      says: /IndexedDB, where the game keeps the outfits/ },
  ];
  for (const lack of lacks) {
    it(`without ${lack.what} the page says what is missing`, async () => {
      const host = lack.plain ? await h.serve(h.WEB_BUILD, { plain: true }) : server;
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true });
      try {
        if (lack.script) await context.addInitScript(lack.script);
        const page = await context.newPage();
        await page.goto(host.url);
        const notice = page.locator('#unsupported');
        await notice.waitFor({ state: 'visible', timeout: 15000 });
        const text = await notice.innerText();
        assert.match(text, /cannot run in this browser/);
        assert.match(text, lack.says);
        assert.equal(await page.evaluate(() => typeof Module === 'undefined' || !Module.calledRun), true,
          'the game does not start behind it');
        assert.equal(await page.locator('#canvas').isVisible(), false, 'no empty canvas');
      } finally {
        await context.close();
        if (lack.plain) await host.stop();
      }
    });
  }

  it('in portrait a picture asks to turn the phone, and turning it shows the game', async () => {
    const game = await h.openGame(browser, server, { width: 390, height: 844, dpr: 3 });
    try {
      const rotate = game.page.locator('#rotate');
      await rotate.waitFor({ state: 'visible', timeout: 15000 });
      await game.page.setViewportSize({ width: 844, height: 390 });
      await rotate.waitFor({ state: 'hidden', timeout: 5000 });
      await game.waitScene('GameDressUp');
      const c = await game.canvas();
      assert.deepEqual([c.width, c.height], [844 * 3, 390 * 3], 'the game fills the turned screen');
    } finally {
      await game.close();
    }
  });
});

// The question's green words back to digits, as a grown-up reads them.
function answerOf(message) {
  const words = /<color=green>(.*?)<\/color>/.exec(message || '');
  const digits = { one: '1', two: '2', three: '3', four: '4', five: '5', six: '6', seven: '7', eight: '8', nine: '9' };
  return words ? words[1].split(/\s+/).map((w) => digits[w] || '').join('') : '';
}
