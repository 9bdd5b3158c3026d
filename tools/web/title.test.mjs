// The web build's first browser tests: the title draws, its profile outlives a reload, the
// canvas follows the page, and a browser that keeps nothing still plays. The page plays seed 1 for three seconds
// of game time at 1280x720 and keeps its last frame; that frame must match the desktop build's
// headless frame of the same seed, size and steps within a small tolerance (the two builds'
// floating point may part by a pixel here and there), and the page must throw nothing.
//
//     node --experimental-websocket tools/web/title.test.mjs http://127.0.0.1:PORT/ OUT_DIR
// where the server serves build-web/ and OUT_DIR/desktop-title.png is the desktop's frame;
// the page's own frame is written beside it as web-title.png.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';

const [base, out] = process.argv.slice(2);
// Pixels whose channels part by more than this are counted as differing...
const kChannelTolerance = 24;
// ...and at most this share of them may.
const kDifferingShare = 0.01;

const browser = await Browser.start({ width: 1280, height: 720 });
let failed = false;
const fail = (why) => { console.error(`web test: ${why}`); failed = true; };
try {
  const opened = Date.now();
  await browser.open(`${base}index.html?seed=1&seconds=3&platform=desktop&screen=1280x720`);
  if (!(await browser.until('Module.danmuEnded !== undefined', 120))) {
    fail('the page did not play its three seconds within two minutes');
  } else {
    const steps = await browser.evaluate('Module.danmuEnded');
    console.log(`web test: the page played ${steps} steps in ${((Date.now() - opened) / 1000).toFixed(1)} s from opening`);
    if (steps !== 180) fail(`the page played ${steps} steps, not 180`);
    writeFileSync(join(out, 'web-title.png'), await browser.screenshot());
    // Both frames compared in the page itself, which decodes PNGs and reads canvases.
    const compared = await browser.evaluate(`(async () => {
      const desktop = new Image();
      desktop.src = 'test/desktop-title.png';
      await desktop.decode();
      const w = desktop.width, h = desktop.height, canvas = Module.canvas;
      if (canvas.width !== w || canvas.height !== h) return { size: canvas.width + 'x' + canvas.height };
      const read = (source) => {
        const c = document.createElement('canvas');
        c.width = w; c.height = h;
        const g = c.getContext('2d');
        g.drawImage(source, 0, 0);
        return g.getImageData(0, 0, w, h).data;
      };
      const a = read(desktop), b = read(canvas);
      let differing = 0, unequal = 0, lit = 0;
      for (let i = 0; i < a.length; i += 4) {
        const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
        if (d > 0) ++unequal;
        if (d > ${kChannelTolerance}) ++differing;
        if (b[i] + b[i + 1] + b[i + 2] > 60) ++lit;
      }
      return { differing: differing / (w * h), unequal, lit: lit / (w * h) };
    })()`);
    if (compared.size) fail(`the page's canvas is ${compared.size}, not the desktop frame's size`);
    else {
      console.log(`web test: ${(compared.differing * 100).toFixed(3)}% of the pixels part from the desktop frame` +
                  ` by more than ${kChannelTolerance} (${compared.unequal} differ at all);` +
                  ` ${(compared.lit * 100).toFixed(1)}% are lit`);
      if (compared.lit < 0.2) fail('the page is mostly dark: the title did not draw');
      if (compared.differing > kDifferingShare) fail("the page does not show the desktop build's title frame");
    }
  }
  // The profile the title wrote is in the browser's storage: a reload starts from it. (The
  // browser's profile is new, so the first page found nothing.)
  if (!(await browser.until("Module.danmuPersist === 'done' || String(Module.danmuPersist).startsWith('failed')", 30)))
    fail('the save folder was not copied to the browser\'s storage');
  const before = await browser.evaluate(`({ storage: Module.danmuStorage, persist: Module.danmuPersist,
      found: Module.danmuSavedAtStart, profile: Array.from(FS.readFile('/save/profile.sav')).join(',') })`);
  if (before.storage !== 'idbfs') fail(`the page has no storage: ${before.storage}`);
  if (before.persist !== 'done') fail(`the save was not kept: ${before.persist}`);
  if (before.found.length) fail(`a new browser profile had saves already: ${before.found}`);
  await browser.open(`${base}index.html?seed=1&seconds=1&platform=desktop&screen=1280x720`);
  if (!(await browser.until('Module.danmuEnded !== undefined', 60))) fail('the reloaded page did not play');
  const after = await browser.evaluate(`({ found: Module.danmuSavedAtStart })`);
  if (!after.found.includes('profile.sav')) fail(`the reloaded page found ${JSON.stringify(after.found)}, no profile`);
  else console.log(`web test: the reloaded page started from the kept profile (${before.profile.split(',').length} bytes)`);
  // The title may have written the profile again since, the first page's copy becoming the backup.
  const copies = await browser.evaluate(`['/save/profile.sav', '/save/profile.sav.bak']
      .filter((f) => FS.analyzePath(f).exists).map((f) => Array.from(FS.readFile(f)).join(','))`);
  if (!copies.includes(before.profile)) fail('neither copy of the profile is the one the first page wrote');

  // Without ?screen the canvas takes the page, and follows it when it turns upright: the
  // picture letterboxed inside, bars above and below.
  await browser.open(`${base}index.html?seed=1&platform=desktop`);
  await browser.until('Module.danmuSavedAtStart !== undefined && Module.canvas.width > 0', 30);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await browser.page('Emulation.setDeviceMetricsOverride', { width: 700, height: 900, deviceScaleFactor: 1, mobile: false });
  const turned = await browser.until('Module.canvas.width === 700 && Module.canvas.height === 900', 10);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const bands = await browser.evaluate(`(() => {
    const c = document.createElement('canvas');
    c.width = 700; c.height = 900;
    const g = c.getContext('2d');
    g.drawImage(Module.canvas, 0, 0);
    const lit = (y0, y1) => {
      const d = g.getImageData(0, y0, 700, y1 - y0).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) ++n;
      return n / (d.length / 4);
    };
    return { top: lit(0, 200), middle: lit(300, 600), bottom: lit(700, 900) };
  })()`);
  if (!turned) fail(`the canvas did not follow the page to 700x900: ${await browser.evaluate('Module.canvas.width + "x" + Module.canvas.height')}`);
  else if (bands.top > 0.01 || bands.bottom > 0.01 || bands.middle < 0.5)
    fail(`the upright page is not letterboxed: lit ${JSON.stringify(bands)}`);
  else console.log('web test: the canvas follows the page upright, the picture letterboxed inside');

  // A browser that keeps nothing (no IndexedDB, as in some private windows): the game plays on
  // and the page says once that this progress will not be kept.
  const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument',
    { source: 'Object.defineProperty(window, "indexedDB", { value: undefined });' });
  await browser.open(`${base}index.html?seed=1&seconds=1&platform=desktop&screen=1280x720`);
  const played = await browser.until('Module.danmuEnded === 60', 60);
  const refused = await browser.evaluate(`({ storage: String(Module.danmuStorage),
      told: getComputedStyle(document.getElementById('unsaved')).display !== 'none' })`);
  await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  if (!played) fail('without storage the game did not play');
  else if (!refused.storage.startsWith('refused') || !refused.told)
    fail(`without storage the player was not told: ${JSON.stringify(refused)}`);
  else console.log(`web test: without storage the game plays and the page says so (${refused.storage})`);

  const thrown = browser.console.filter((line) => line.startsWith('uncaught'));
  for (const line of thrown) fail(`the page threw: ${line}`);
  if (failed) console.error(browser.console.join('\n'));
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
