// The game in Chromium: the lobby, the day's bonus by a click on the canvas, a spin on Flower
// Fairy, coins kept across a reload, a second tab refused and taking over, a purchase kept by
// a tab killed right after it, the log on the console, QA scripts from the address and posted.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { click, coins, openGame, query, skipWithoutPage, startBrowser, startServer, waitFor } from './support.mjs';

skipWithoutPage();

describe('the game in a browser tab', { concurrency: false }, () => {
  let server;
  let chromium;
  let game;
  before(async () => {
    server = await startServer();
    chromium = await startBrowser();
  });
  after(async () => {
    await chromium?.close();
    server?.stop();
  });

  test('the lobby appears with the day\'s bonus, and the log reaches the console', async () => {
    game = await openGame(chromium.browser, server.address);
    await waitFor(game.page, 'scene', 'SelectLevelSceneOne');
    await waitFor(game.page, 'shown Panel_daily/Button_collect', 'shown');
    assert.equal(await coins(game.page), '20,000,000');
    assert.ok(game.log.some((line) => line.startsWith('SdlPlatform: a ') && line.includes('opengles2')),
              game.log.join('\n'));
  });

  test('the day\'s bonus is collected by a click on the canvas', async () => {
    await click(game.page, 'Panel_daily/Button_collect');
    await waitFor(game.page, 'text Panel_coin/BitmapLabel_coin_num', '20,100,000');
  });

  test('Flower Fairy opens and a spin changes the coins', async () => {
    await waitFor(game.page, 'shown Panel_daily', 'missing');  // the bonus popup has gone
    await click(game.page, 'Panel_firstpurchase_root/Button_close');
    await waitFor(game.page, 'shown Panel_firstpurchase_root', (s) => s !== 'shown');
    await click(game.page, 'Panel_level_0');
    await waitFor(game.page, 'scene', (s) => s.startsWith('SlotUIScene'));
    await waitFor(game.page, 'shown Panel_right/Button_spin', 'shown');
    const before = await coins(game.page);
    await click(game.page, 'Panel_right/Button_spin');
    await waitFor(game.page, 'text Panel_coin/BitmapLabel_coin_num', (c) => c !== '' && c !== before);
  });

  test('after a reload the coins are kept', async () => {
    await new Promise((r) => setTimeout(r, 5000));  // the spin settles
    const kept = await coins(game.page);
    await game.page.reload();
    await waitFor(game.page, 'scene', 'SelectLevelSceneOne');
    await waitFor(game.page, 'text Panel_coin/BitmapLabel_coin_num', kept);
    // The saved game and the desktop host's records (store ledger, social stand-in, backup)
    // both live in the IndexedDB-backed folder.
    const files = await game.page.evaluate(() => FS.readdir('/data'));
    assert.ok(files.includes('userdata.sqlite') && files.includes('host.sqlite'), files.join(' '));
  });

  test('a second tab is refused, and takes the game over when asked', async () => {
    const second = await openGame(chromium.browser, server.address);
    await second.page.waitForFunction(() => document.getElementById('message').textContent
      .includes('The game is open in another tab'), { timeout: 15000 });
    assert.equal(await query(second.page, 'scene'), '');
    await second.page.click('#action');
    await waitFor(second.page, 'scene', 'SelectLevelSceneOne');
    await game.page.waitForFunction(() => document.getElementById('message').textContent
      .includes('opened in another tab, and this tab has stopped'), { timeout: 15000 });
    assert.ok(game.log.includes('slots: the game was taken over by another tab'));
    await game.page.close();
    game = second;
  });

  test('a tab killed right after a store purchase keeps the purchase', async () => {
    // A fresh player, so the first-purchase offer comes with the day's bonus.
    const fresh = await startBrowser();
    try {
      let tab = await openGame(fresh.browser, server.address);
      await waitFor(tab.page, 'shown Panel_daily/Button_collect', 'shown');
      await click(tab.page, 'Panel_daily/Button_collect');
      await waitFor(tab.page, 'shown Panel_firstpurchase_root/Button_buynow', 'shown');
      await waitFor(tab.page, 'text Panel_coin/BitmapLabel_coin_num', '20,100,000');
      await waitFor(tab.page, 'shown Panel_daily', 'missing');
      await click(tab.page, 'Panel_firstpurchase_root/Button_buynow');
      await waitFor(tab.page, 'text Panel_coin/BitmapLabel_coin_num', '21,100,000');
      // The game has gone on (a frame after the purchase's), and then the tab dies.
      const frames = Number(await query(tab.page, 'frames'));
      await waitFor(tab.page, 'frames', (f) => Number(f) > frames);
      const crashed = new Promise((r) => tab.page.once('error', r));
      const session = await tab.page.createCDPSession();
      session.send('Page.crash').catch(() => {});
      await crashed;
      tab = await openGame(fresh.browser, server.address);
      await waitFor(tab.page, 'scene', 'SelectLevelSceneOne');
      await waitFor(tab.page, 'text Panel_coin/BitmapLabel_coin_num', '21,100,000');
    } finally {
      await fresh.close();
    }
  });

  test('QA scripts play from the address and when posted to the page', async () => {
    const fresh = await startBrowser();
    try {
      const script = 'wait 1\nexpect-visible Panel_daily/Button_collect\ntap Panel_daily/Button_collect\n' +
                     'wait 2.5\nexpect-text Panel_top/Panel_coin/BitmapLabel_coin_num 20,100,000\n';
      const tab = await openGame(fresh.browser, server.address, `?script=${encodeURIComponent(script)}`);
      await tab.page.waitForFunction(() => Module.slotsPage.lastScript, { timeout: 20000 });
      assert.deepEqual(await tab.page.evaluate(() => Module.slotsPage.lastScript),
                       { ok: true, report: 'slots: the script passed\n' });
      await tab.page.evaluate(() => {
        Module.slotsPage.lastScript = null;
        window.postMessage({ slotsScript: 'expect-scene SlotUIScene\n' }, location.origin);
      });
      await tab.page.waitForFunction(() => Module.slotsPage.lastScript, { timeout: 10000 });
      const posted = await tab.page.evaluate(() => Module.slotsPage.lastScript);
      assert.equal(posted.ok, false);
      assert.match(posted.report, /line 1 \(expect-scene SlotUIScene\): the running scene is SelectLevelSceneOne/);
      assert.ok(tab.log.includes('slots: the script passed'));
    } finally {
      await fresh.close();
    }
  });

  test('a browser without WebGL gets a clear message instead of the game', async () => {
    const plain = await startBrowser(['--disable-webgl', '--disable-3d-apis']);
    try {
      const tab = await openGame(plain.browser, server.address);
      await tab.page.waitForFunction(() => document.getElementById('message').textContent
        .includes('This browser cannot show the game: WebGL is turned off or missing.'), { timeout: 15000 });
      assert.equal(await tab.page.evaluate(() => Module.calledRun === true), false);
    } finally {
      await plain.close();
    }
  });
});
