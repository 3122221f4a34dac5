// Plays the browser build (build/web/, made by `make web`) in headless Chromium, served on
// 127.0.0.1 only: taps from the menu into a fight at a desktop and a phone size, steers by
// touch, and checks what is drawn, that sound started, that a hidden tab pauses, and that
// progress survives a reload. The page runs in real time, so every step waits for the game to
// reach it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(here, '../../build/web');
const shots = path.resolve(here, '../../build/web-test');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const intoFight = [
  '/Canvas/GUIStart/Play',
  '/Canvas/GUIContinue/Modes',
  '/Canvas/GUISelectMode/Modes/Classic/Play',
  '/Canvas/GUISelect/Grid/Level1',
];

let server, browser, url;

// A user's browser may live elsewhere than Debian's: CHROMIUM names it, else it is found on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH; install it with scripts/install-deps --web or set CHROMIUM');
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no ${site}/index.html: run make web first`);
  fs.mkdirSync(shots, { recursive: true });
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep)) return res.writeHead(403).end();
    fs.readFile(file, (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
    ],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function summary(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('tb_summary', 'string', [], [])));
}

async function until(page, what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await check();
    if (last) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`waited ${seconds} s for ${what}; the game says ${JSON.stringify(await summary(page))}`);
}

async function open(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await until(page, 'the game to start', () =>
    page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true));
  return errors;
}

// A finger's tap (touchstart, touchend) where the game says the button is, once it takes taps.
async function tap(page, button) {
  const at = await until(page, `a tap on ${button} to be possible`, async () => {
    const where = JSON.parse(
      await page.evaluate((p) => Module.ccall('tb_button_centre', 'string', ['string'], [p]), button));
    return Array.isArray(where) ? where : null;
  });
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + at[0], box.y + at[1]);
}

// Colour statistics of a page screenshot, counted in the page itself.
async function picture(page, name) {
  const png = await page.screenshot({ path: path.join(shots, name) });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const key = ((px[i] >> 3) << 10) | ((px[i + 1] >> 3) << 5) | (px[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const total = px.length / 4;
    return { colours: counts.size, commonest: Math.max(...counts.values()) / total };
  }, png.toString('base64'));
}

// A finger held on the joystick's side of the screen and pulled toward `dx` (CSS pixels).
async function steer(page, dx, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#canvas').boundingBox();
  const x = box.x + box.width * 0.15, y = box.y + box.height * 0.7;
  const touch = (type, at) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [{ ...at, id: 7 }] : [] });
  await touch('touchStart', { x, y });
  for (let i = 1; i <= 5; i++) await touch('touchMove', { x: x + (dx * i) / 5, y });
  await page.waitForTimeout(seconds * 1000);
  await touch('touchEnd');
  await cdp.detach();
}

function assertDrawn(stats, what) {
  assert.ok(stats.colours >= 40, `${what} has only ${stats.colours} colours: ${JSON.stringify(stats)}`);
  assert.ok(stats.commonest < 0.9, `${what} is mostly one colour: ${JSON.stringify(stats)}`);
}

async function fight(page, size) {
  await tap(page, '/Canvas/PrivacyPanel/Window/Accept');  // a first start asks first
  await tap(page, '/Canvas/Daily/Window/Panel/Slot1');
  for (const button of intoFight) await tap(page, button);
  const s = await until(page, 'the fight', async () => {
    const now = await summary(page);
    return now.state === 'fighting' && now.player.alive ? now : null;
  });
  assert.equal(s.scene, 'Classic_1');
  assert.ok(s.enemiesAlive > 0, JSON.stringify(s));
  assertDrawn(await picture(page, `fight-${size}.png`), `the fight at ${size}`);
  return s;
}

test('at 1280x720: the menu, a fight steered by touch, sound after the first tap, a pause when hidden, progress kept, a goodbye on exit', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const errors = await open(page);
  await until(page, 'the daily reward', async () => (await summary(page)).scene === 'Start');
  const audioState = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  // Headless Chromium lets any page play sound; a phone holds it back until a tap ends, as here.
  // Every non-silent block the mixer hands the browser is counted.
  await page.evaluate(async () => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const mix = node.onaudioprocess;
    window.loudBlocks = 0;
    node.onaudioprocess = (e) => {
      mix(e);
      if (e.outputBuffer.getChannelData(0).some((v) => Math.abs(v) > 1e-3)) window.loudBlocks++;
    };
    await Module.SDL2.audioContext.suspend();
  });
  assert.equal(await audioState(), 'suspended');
  const menu = await summary(page);
  assertDrawn(await picture(page, 'menu-1280x720.png'), 'the menu');

  await fight(page, '1280x720');
  assert.equal(await audioState(), 'running', 'the first tap did not start the sound');
  await until(page, 'sound', () => page.evaluate(() => window.loudBlocks > 0), 10);
  const before = (await summary(page)).player.x;
  await steer(page, 80, 1.5);
  const after = (await summary(page)).player.x;
  assert.ok(after > before + 1, `the joystick pulled right did not move the fighter right: x ${before} then ${after}`);
  const coins = (await summary(page)).coins;
  assert.ok(coins > menu.coins, `the daily reward paid nothing: ${menu.coins} then ${coins}`);

  // The browser fires this when the player switches tabs or locks the phone.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until(page, 'the pause', async () => (await summary(page)).state === 'paused', 5);
  await until(page, 'the sound to stop', async () => (await audioState()) === 'suspended', 5);

  await until(page, 'the saved progress to reach the browser storage', () =>
    page.evaluate(() => !Module.storageBusy()), 10);
  await page.reload();
  await open(page);
  await until(page, 'the start screen after the reload', async () => (await summary(page)).scene === 'Start');
  assert.equal((await summary(page)).coins, coins, 'the coins did not survive the reload');
  const saved = JSON.parse(await page.evaluate(() =>
    new TextDecoder().decode(FS.readFile('/libsdl/tumblebrawl/prefs.json'))));
  assert.equal(saved.int.COIN, coins);

  // A page cannot close its tab: leaving the game says so.
  await tap(page, '/Canvas/GUIStart/Exit');
  await tap(page, '/Canvas/GUIExit/Window/Yes');
  await until(page, 'the goodbye', () =>
    page.evaluate(() => /Thanks for playing/.test(document.getElementById('status').textContent)), 10);
  assert.deepEqual(errors, []);
  await context.close();
});

test('at 390x844 held upright: a landscape game strip with a hint to turn the phone, touch into a fight', async () => {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = await open(page);
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const hint = document.getElementById('turn');
    return { w: c.width, h: c.height, hint: getComputedStyle(hint).display, text: hint.textContent.trim() };
  });
  assert.equal(layout.w, 390);
  assert.ok(layout.w > layout.h, `the game is not landscape: ${JSON.stringify(layout)}`);
  assert.notEqual(layout.hint, 'none');
  assert.match(layout.text, /Turn your phone/);
  assertDrawn(await picture(page, 'menu-390x844.png'), 'the menu');
  await fight(page, '390x844');
  assert.deepEqual(errors, []);
  await context.close();
});
