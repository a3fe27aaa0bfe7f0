// What the browser build's tests share: the site served on 127.0.0.1, Debian's Chromium on a
// phone's viewport with touch, the page's driver, and touches at the elements' screen points.

import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');
export const siteDir = process.env.CARDROOM_SITE || path.join(sourceDir, 'build/web');
export const shotDir = process.env.CARDROOM_SHOTS || path.join(sourceDir, 'build/web-shots');

// A phone in portrait: 390 x 844 CSS pixels at three device pixels each, touch only.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The game's logical screen, letterboxed in the page as in a window.
const kScreenW = 640;
const kScreenH = 960;

// Chromium may not reach out of this machine: no background services, no first-run pages.
const kBrowserArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-quic', '--no-first-run', '--disable-default-apps'];

export function browserPath() {
  if (process.env.CARDROOM_CHROMIUM) return process.env.CARDROOM_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch { /* not in this folder */ }
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps web installs it), nor in CARDROOM_CHROMIUM');
}

// Serves the site on a free port; resolves to { url, stop }.
export function serveSite() {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(sourceDir, 'scripts/serve-web'), [siteDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the site server ended (${code})`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const line = out.split('\n')[0];
      if (out.includes('\n')) resolve({ url: line.trim(), stop: () => server.kill() });
    });
  });
}

// A browser with a profile of its own (kept on disk, as an installed app's would be).
export async function launchPhone() {
  const profile = mkdtempSync(path.join(tmpdir(), 'cardroom-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath(), headless: true, args: kBrowserArgs, ...phone,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the site whose game is up (its first frame drawn). The page's uncaught errors are
// kept in page.errors, the game's error lines (its log, on the console) in page.logged.
export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.logged = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.logged.push(m.text()); });
  await page.goto(url + query);
  await page.evaluate(() => window.cardroom.ready);
  return page;
}

// One driver command; the reply as an object. A reply that is not ok throws, naming the command.
export async function drive(page, line, { allowFail = false } = {}) {
  const reply = JSON.parse(await page.evaluate((l) => window.cardroom.driver(l), line));
  if (!reply.ok && !allowFail) throw new Error(`${line}: ${reply.error}`);
  return reply;
}

// n browser frames of the page, so input given between them has been taken and drawn.
export function frames(page, n = 3) {
  return page.evaluate((count) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(count);
  }), n);
}

// The CSS point of a screen position (x, y up) of the 640 x 960 screen letterboxed in the page.
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / kScreenW, box.height / kScreenH);
  const left = box.left + (box.width - kScreenW * scale) / 2;
  const top = box.top + (box.height - kScreenH * scale) / 2;
  return { x: left + x * scale, y: top + (kScreenH - y) * scale };
}

// Taps the named element where it is drawn, as a finger would, and lets the page take it.
export async function tap(page, name) {
  const e = await drive(page, `get ${name}`);
  if (!e.visible || !e.interactable) throw new Error(`${name} cannot be tapped (visible ${e.visible}, interactable ${e.interactable})`);
  const p = await pagePoint(page, e.x, e.y);
  await page.touchscreen.tap(p.x, p.y);
  await frames(page);
}

// A finger put on the named element, moved by (dx, dy) screen units (y up) and lifted.
export async function swipe(page, name, dx, dy, steps = 8) {
  const e = await drive(page, `get ${name}`);
  const from = await pagePoint(page, e.x, e.y);
  const to = await pagePoint(page, e.x + dx, e.y + dy);
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }],
  });
  await touch('touchStart', from);
  for (let i = 1; i <= steps; ++i) {
    await touch('touchMove', { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
    await frames(page, 1);
  }
  await touch('touchEnd', to);
  await cdp.detach();
  await frames(page);
}

export async function shot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, `${name}.png`) });
}

// The pixels of a PNG of 8-bit RGB or RGBA, as Chromium writes its screenshots.
export function decodePng(buffer) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const parts = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('not an 8-bit RGB(A) PNG');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      parts.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? data[y * stride + x - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      let v = row[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[y * stride + x] = v & 0xff;
    }
  }
  return { width, height, channels, data };
}

// The share of a screenshot's pixels that are not black.
function litShare(png) {
  let lit = 0;
  for (let i = 0; i < png.data.length; i += png.channels) {
    if (png.data[i] > 12 || png.data[i + 1] > 12 || png.data[i + 2] > 12) ++lit;
  }
  return lit / (png.width * png.height);
}

// Where the screen lies in the page: the bands above and below the letterboxed 640 x 960 screen
// (the page is taller than the screen's shape) are black, the screen between them is drawn.
export async function letterbox(page) {
  const top = await pagePoint(page, 0, kScreenH);
  const bottom = await pagePoint(page, kScreenW, 0);
  const size = page.viewportSize();
  const band = Math.floor(top.y) - 1;
  const grab = async (y, h) => decodePng(await page.screenshot({ clip: { x: 0, y, width: size.width, height: h } }));
  return {
    above: litShare(await grab(0, band)),
    below: litShare(await grab(Math.ceil(bottom.y) + 1, size.height - Math.ceil(bottom.y) - 1)),
    screen: litShare(await grab(Math.ceil(top.y) + 1, Math.floor(bottom.y - top.y) - 2)),
  };
}
