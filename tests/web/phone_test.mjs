// The browser build played as on a phone: headless Chromium, a 390 x 844 page
// at pixel ratio 3 with touch. The page draws its first frame; taps on the
// chest button drop a crate; a tap opens it; a reload brings the field back
// from IndexedDB. Prints the first frame's time and the download size as
// figures, writes screenshots to the output folder, and ends with a line
// "N passed, N failed".
// Usage: node phone_test.mjs BUILD_WEB_FOLDER OUTPUT_FOLDER
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const [webDir = 'build/web', outDir = 'build/web-test'] = process.argv.slice(2);
mkdirSync(outDir, { recursive: true });
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

const bytes = readdirSync(webDir).reduce((n, f) => n + statSync(join(webDir, f)).size, 0);
console.log(`figure: web download before compression = ${(bytes / 1048576).toFixed(2)} MiB`);
check('the whole download is at most 8 MiB before compression', bytes <= 8 * 1048576, `${bytes} bytes`);

const server = await serve(webDir, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'quillmoor-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=user-gesture-required', '--disable-dev-shm-usage'],
});
const timeout = (ms, what) => new Promise((_, reject) => setTimeout(() => reject(new Error(`timed out: ${what}`)), ms));

try {
  const page = await browser.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => logs.push(`pageerror: ${e.message}`));
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });

  const firstFrame = async () => {
    await page.waitForFunction('window.qmFirstFrameMs !== undefined', { timeout: 120000 });
    return page.evaluate('window.qmFirstFrameMs');
  };
  const dump = async () => JSON.parse(await page.evaluate(() => Module.ccall('qm_web_dump', 'string', [], [])));
  const locate = async (path) => JSON.parse(await page.evaluate((p) => Module.ccall('qm_web_locate', 'string', ['string'], [p]), path));
  // Screen pixels of the game to CSS pixels of the page.
  const toPage = async ([x, y]) => {
    const { screen } = await locate('ChestButton');
    const k = await page.evaluate((w) => window.innerWidth / w, screen[0]);
    return [x * k, y * k];
  };
  const tapAt = async (pixel) => {
    const [x, y] = await toPage(pixel);
    await page.touchscreen.tap(x, y);
    await new Promise((r) => setTimeout(r, 120));
  };
  const settle = (ms) => new Promise((r) => setTimeout(r, ms));
  const cells = (d) => d.field.flatMap((row, y) => row.map((c, x) => ({ ...c, x, y })));
  const crates = (d) => cells(d).filter((c) => c.element && c.element.box !== 0);
  const plain = (d) => cells(d).filter((c) => c.element && c.element.box === 0);
  // Where a cell is drawn: the dump's own position when it has one, else the game's answer.
  const cellPixel = async (c) => c.screen || (c.element && c.element.screen) ||
    JSON.parse(await page.evaluate((x, y) => Module.ccall('qm_web_cell', 'string', ['number', 'number'], [x, y]), c.x, c.y)).screen;

  await page.goto(url, { waitUntil: 'load' });
  const ms = await Promise.race([firstFrame(), timeout(120000, 'first frame')]);
  console.log(`figure: web first frame = ${ms.toFixed(0)} ms after the page started loading`);
  check('the page draws its first frame', ms > 0);
  await settle(1500);
  await page.screenshot({ path: join(outDir, 'phone-first-frame.png') });

  const before = await dump();
  check('the field stands', Array.isArray(before.field) && before.field.length > 0, JSON.stringify(before.field?.length));
  const chest = await locate('ChestButton');
  check('the chest button is on the page', !!chest.rect, JSON.stringify(chest));

  // Tap the chest button until a crate lands on the field.
  let afterTaps = before;
  for (let i = 0; i < 40 && crates(afterTaps).length === 0; i++) {
    const [x, y, w, h] = chest.rect;
    await tapAt([x + w / 2, y + h / 2]);
    if (i % 5 === 4) await settle(600);
    afterTaps = await dump();
  }
  await settle(1500);
  afterTaps = await dump();
  const dropped = crates(afterTaps);
  check('taps on the chest button drop a crate', dropped.length > 0, `${dropped.length} crates`);

  // Open one crate with a tap on its cell.
  let opened = afterTaps;
  if (dropped.length > 0) {
    const target = dropped[0];
    const where = await cellPixel(target);
    check('the crate has a screen position', Array.isArray(where), JSON.stringify(target));
    if (where) {
      for (let i = 0; i < 3 && plain(opened).length <= plain(afterTaps).length; i++) {
        await tapAt(where);
        await settle(1200);
        opened = await dump();
      }
    }
  }
  check('a tap opens the crate', plain(opened).length > plain(afterTaps).length,
        `${plain(afterTaps).length} -> ${plain(opened).length} elements`);
  await page.screenshot({ path: join(outDir, 'phone-crate-opened.png') });

  // The save reaches IndexedDB within a second; a reload brings the field back.
  await settle(2500);
  const saved = (await dump()).field;
  await page.reload({ waitUntil: 'load' });
  await Promise.race([firstFrame(), timeout(120000, 'first frame after the reload')]);
  await settle(1500);
  const reloaded = await dump();
  const shape = (f) => JSON.stringify(f.map((row) => row.map((c) => c.element ? [c.type, c.element.type, c.element.index, c.element.box] : [c.type])));
  check('a reload restores the field from IndexedDB', shape(reloaded.field) === shape(saved),
        `${shape(saved)} vs ${shape(reloaded.field)}`);
  await page.screenshot({ path: join(outDir, 'phone-after-reload.png') });

  // Landscape: the canvas follows the page.
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await settle(1500);
  const landscape = await locate('ChestButton');
  check('landscape resizes the game screen', landscape.screen && landscape.screen[0] > landscape.screen[1],
        JSON.stringify(landscape.screen));
  await page.screenshot({ path: join(outDir, 'phone-landscape.png') });
  if (failed) console.log(logs.slice(-40).join('\n'));
} catch (e) {
  check('the browser run finished', false, e.message);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
