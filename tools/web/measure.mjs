// Measures the page in Chromium headless (software WebGL) and takes its screenshots:
//   node tools/web/measure.mjs [PNG-FOLDER]      (after tools/web.sh --build-only)
// - the first interactive lobby on a cold profile: milliseconds from the navigation's start to
//   the first animation frame in which the lobby runs with the day's bonus ready to collect;
// - a frame of five spinning 5 x 4 reels (Snow Twins): the main thread's time per turn of the
//   game (events, the frame and its drawing calls), mean and slowest, over the spin, and the
//   animation frames' interval in the page;
// - the wasm's size gzipped;
// - screenshots of the lobby, a machine mid-spin, a bonus game and the store.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { click, openGame, pageFolder, query, startBrowser, startServer, waitFor } from '../../tests/web/support.mjs';

const shots = process.argv[2] ?? 'build-web/shots';
mkdirSync(shots, { recursive: true });
const server = await startServer();
const chromium = await startBrowser();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const report = {};
try {
  const wasm = readFileSync(join(pageFolder, 'slots.wasm'));
  report.wasmBytes = wasm.length;
  report.wasmGzipBytes = gzipSync(wasm, { level: 9 }).length;

  const page = await chromium.browser.newPage();
  // Watches every animation frame from the document's start for the interactive lobby.
  await page.evaluateOnNewDocument(() => {
    const watch = () => {
      const ready = window.Module && Module.slotsPage && Module.calledRun &&
        Module.slotsPage.query('scene') === 'SelectLevelSceneOne' &&
        Module.slotsPage.query('shown Panel_daily/Button_collect') === 'shown';
      if (ready) window.slotsLobbyAt = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  await page.goto(server.address);
  await page.waitForFunction(() => window.slotsLobbyAt, { timeout: 20000 });
  report.lobbyMs = Math.round(await page.evaluate(() => window.slotsLobbyAt));
  await sleep(1500);
  await page.screenshot({ path: join(shots, 'lobby.png') });

  await page.evaluate(() => Module.ccall('slots_web_preview', 'number', ['string'], ['machine 2']));
  await waitFor(page, 'shown Panel_right/Button_spin', 'shown');
  await sleep(2500);
  await page.evaluate(() => {
    window.slotsIntervals = [];
    let last = performance.now();
    const tick = (now) => { window.slotsIntervals.push(now - last); last = now; if (window.slotsIntervals.length < 600) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await query(page, 'turns reset');
  await click(page, 'Panel_right/Button_spin');
  await sleep(700);
  await page.screenshot({ path: join(shots, 'machine-spinning.png') });
  await sleep(500);
  const [, mean, slowest, turns] = (await query(page, 'turns')).split(' ').map(Number);
  const intervals = await page.evaluate(() => window.slotsIntervals.slice(1));
  intervals.sort((a, b) => a - b);
  report.spinTurnMeanMs = Number(mean.toFixed(2));
  report.spinTurnSlowestMs = Number(slowest.toFixed(2));
  report.spinTurns = turns;
  report.animationFrameMedianMs = Number(intervals[Math.floor(intervals.length / 2)].toFixed(2));
  report.animationFrameP95Ms = Number(intervals[Math.floor(intervals.length * 0.95)].toFixed(2));
  await sleep(4000);

  await page.evaluate(() => Module.ccall('slots_web_preview', 'number', ['string'], ['popup LayerBonusPickGrape']));
  await sleep(2000);
  await page.screenshot({ path: join(shots, 'bonus.png') });

  await page.evaluate(() => Module.ccall('slots_web_preview', 'number', ['string'], ['machine 0']));
  await waitFor(page, 'shown Panel_right/Button_spin', 'shown');
  await sleep(1500);
  await click(page, 'Panel_top/Panel_coin/Button_buy').catch(() => click(page, 'Button_buy'));
  await sleep(2000);
  await page.screenshot({ path: join(shots, 'store.png') });
} finally {
  await chromium.close();
  server.stop();
}
console.log(JSON.stringify(report, null, 2));
console.log(`screenshots in ${shots}`);
