// What the browser tests share: the built page served on a free port of 127.0.0.1, Debian's
// Chromium headless on a fresh profile (software WebGL), and the page's own queries
// (Module.slotsPage.query) to read the game and find where a widget is on the canvas.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = process.env.SLOTS_WEB_PAGE ?? join(root, 'build-web/apps/slots');
export const chromium = process.env.SLOTS_CHROMIUM ?? '/usr/bin/chromium';

// CTest's "skipped": the page is not built (tools/web.sh --build-only builds it).
export function skipWithoutPage() {
  if (!existsSync(join(pageFolder, 'slots.wasm'))) {
    console.log(`web tests: no page in ${pageFolder}; build it with tools/web.sh --build-only`);
    process.exit(77);
  }
}

export async function startServer() {
  const server = spawn(process.execPath, [join(root, 'tools/web/serve.mjs'), pageFolder, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await new Promise((found, failed) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (match) found(match[0]);
    });
    server.on('exit', (code) => failed(new Error(`the server ended (${code})`)));
  });
  return { address, stop: () => server.kill() };
}

export async function startBrowser(extraArgs = [], profile = mkdtempSync(join(tmpdir(), 'slots-chromium-'))) {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL on the processor (SwiftShader): the machines have no GPU.
    '--enable-unsafe-swiftshader', '--window-size=1136,640', ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');  // Chromium's sandbox refuses to run as root
  }
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           defaultViewport: { width: 1136, height: 640 } });
  return { browser, profile, close: async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// A tab on the game; its console lines are kept in `log`.
export async function openGame(browser, address, query = '') {
  const page = await browser.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push(`pageerror: ${error.message}`));
  await page.goto(address + query);
  return { page, log };
}

export function query(page, what) {
  return page.evaluate((w) => (window.Module && Module.slotsPage ? Module.slotsPage.query(w) : ''), what);
}

export async function waitFor(page, what, expected, timeout = 15000) {
  const started = Date.now();
  let last;
  while (Date.now() - started < timeout) {
    last = await query(page, what).catch(() => '');
    if (typeof expected === 'function' ? expected(last) : last === expected) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`"${what}" is "${last}" after ${timeout} ms`);
}

// A click of the mouse on the canvas at the widget's centre: the player's own path. Popups
// come in moving, so the click waits until the widget has stood still for a moment.
export async function click(page, path) {
  let point = '';
  for (let still = 0; still < 3;) {
    await new Promise((r) => setTimeout(r, 100));
    const now = await waitFor(page, `point ${path}`, (p) => p !== '');
    still = now === point ? still + 1 : 0;
    point = now;
  }
  const [x, y] = point.split(' ').map(Number);
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + x, box.y + y, { delay: 40 });
}

export const coins = (page) => query(page, 'text Panel_coin/BitmapLabel_coin_num');
