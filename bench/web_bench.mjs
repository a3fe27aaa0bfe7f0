// The browser build's figures, beside the native build's in the same run: the module's and the
// site's sizes (raw and gzip), the time to the first drawn frame with a cold profile and from the
// service worker's offline copy, the frame interval while cards are dealt, and the longest
// stall on entering a table, in headless Chromium on a phone's viewport.
//
//   node bench/web_bench.mjs [SITE] [NATIVE_BINARY]     (make bench runs it)

import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const support = await import(path.join(here, '../tests/web/support.mjs'));
const site = path.resolve(process.argv[2] || path.join(here, '../build/web'));
const native = process.argv[3] ? path.resolve(process.argv[3]) : '';
const kRuns = Number(process.env.WEB_BENCH_RUNS || 5);

const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
const spread = (xs) => `median ${median(xs).toFixed(0)} ms (min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)}, ${xs.length} runs)`;

function sizes() {
  const files = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = path.join(dir, name);
      if (statSync(file).isDirectory()) walk(file);
      else files.push(file);
    }
  };
  walk(site);
  let raw = 0;
  let gz = 0;
  const each = {};
  for (const file of files) {
    const bytes = readFileSync(file);
    const zipped = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += zipped;
    each[path.relative(site, file)] = { raw: bytes.length, gz: zipped };
  }
  return { raw, gz, each };
}

// Milliseconds from the start of the page's navigation to its first drawn frame.
async function firstFrame(page, url) {
  await page.goto(url);
  return page.evaluate(() => window.cardroom.ready.then(() => performance.now()));
}

// The intervals between browser frames over ms milliseconds, measured in the page, while
// start() (run in the page after the measuring has begun) sets the game going.
async function frameIntervals(page, ms, commands) {
  return page.evaluate(async ({ ms, commands }) => {
    const times = [];
    let running = true;
    const tick = (t) => {
      times.push(t);
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    await new Promise((r) => requestAnimationFrame(r));
    for (const c of commands) await window.cardroom.driver(c);
    await new Promise((r) => setTimeout(r, ms));
    running = false;
    const gaps = [];
    for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
    return gaps;
  }, { ms, commands });
}

// The same browser's frame interval with nothing but a canvas of the game's size, cleared every
// frame: how fast this browser can show such a canvas at all (with software WebGL the bound is
// the machine's, not the game's).
async function canvasFloor(ms) {
  const phone = await support.launchPhone();
  const page = await phone.context.newPage();
  await page.setContent('<meta name="viewport" content="width=device-width, initial-scale=1">' +
                        '<body style="margin:0"><canvas style="width:100vw;height:100vh;display:block"></canvas></body>');
  const gaps = await page.evaluate(async (ms) => {
    const c = document.querySelector('canvas');
    c.width = Math.round(innerWidth * devicePixelRatio);
    c.height = Math.round(innerHeight * devicePixelRatio);
    const gl = c.getContext('webgl', { alpha: false, antialias: false });
    const times = [];
    let running = true;
    const tick = (t) => {
      times.push(t);
      gl.clearColor(0, (times.length % 60) / 60, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      if (running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    await new Promise((r) => setTimeout(r, ms));
    running = false;
    const gaps = [];
    for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
    return gaps;
  }, ms);
  await phone.close();
  return gaps;
}

// Milliseconds a second the page's main thread spends on tasks while the game is at rest, after a
// touch on an empty spot of the screen has let the sound start (which mixes on that thread).
async function busyAtRest(context, page, ms) {
  const p = await support.pagePoint(page, 320, 60);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(500);
  // The profiler's samples: every one that is not idle is the main thread at work.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
  await cdp.send('Profiler.start');
  await page.waitForTimeout(ms);
  const { profile } = await cdp.send('Profiler.stop');
  if (process.env.WEB_BENCH_PROFILE) (await import('node:fs')).writeFileSync(process.env.WEB_BENCH_PROFILE, JSON.stringify(profile));
  await cdp.detach();
  const idle = new Set(profile.nodes.filter((n) => ['(idle)', '(root)'].includes(n.callFrame.functionName)).map((n) => n.id));
  let busy = 0;
  let total = 0;
  profile.samples.forEach((id, i) => {
    const dt = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    total += dt;
    if (!idle.has(id)) busy += dt;
  });
  return (busy / total) * 1000;
}

async function nativeFirstFrame() {
  if (!native) return null;
  const runs = [];
  for (let i = 0; i < kRuns; ++i) {
    const data = mkdtempSync(path.join(tmpdir(), 'cardroom-bench-'));
    const ms = await new Promise((resolve) => {
      // A group of its own: xvfb-run, its X server and the game end together (ending xvfb-run
      // alone left the other two running, holding the output open, and the run never ended).
      // The game says when its first frame is drawn on a debug line, which --verbose shows.
      const game = spawn('xvfb-run', ['-a', native, '--data-dir', data, '--deck', 'drawn', '--verbose'],
        { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
      let err = '';
      const stop = (value) => {
        try { process.kill(-game.pid, 'SIGTERM'); } catch { /* already gone */ }
        resolve(value);
      };
      const timer = setTimeout(() => stop(NaN), 20000);
      game.stderr.on('data', (chunk) => {
        err += chunk;
        const m = /First frame drawn after (\d+) ms/.exec(err);
        if (m) {
          clearTimeout(timer);
          stop(Number(m[1]));
        }
      });
    });
    rmSync(data, { recursive: true, force: true });
    if (Number.isFinite(ms)) runs.push(ms);
  }
  return runs.length ? runs : null;
}

const server = await support.serveSite();
const url = `${server.url}?ads=all=nofill&lang=en`;
try {
  const s = sizes();
  console.log('== web build (headless Chromium, 390 x 844 at device scale 3)');
  console.log(`wasm ${mb(s.each['cardroom.wasm'].raw)} (gzip ${mb(s.each['cardroom.wasm'].gz)}); ` +
              `js ${mb(s.each['cardroom.js'].raw)} (gzip ${mb(s.each['cardroom.js'].gz)}); ` +
              `data ${mb(s.each['cardroom.data'].raw)} (gzip ${mb(s.each['cardroom.data'].gz)})`);
  console.log(`whole site ${mb(s.raw)} (gzip ${mb(s.gz)}), ${Object.keys(s.each).length} files`);

  const cold = [];
  const cached = [];
  for (let i = 0; i < kRuns; ++i) {
    const phone = await support.launchPhone();
    const page = await phone.context.newPage();
    cold.push(await firstFrame(page, url));
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Once the worker holds the site, a reload comes from its copy.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    cached.push(await firstFrame(page, url));
    await phone.close();
  }
  console.log(`first frame, new profile: ${spread(cold)}`);
  console.log(`first frame, from the offline copy: ${spread(cached)}`);

  // A table entered the moment the lobby is up: once after its loading screen ran in the page's
  // own time, as a player sees it (the page does its work ahead in those frames' spare time), and
  // once with the loading screen skipped by the driver's virtual clock, which leaves the page no
  // frames to do that work in.
  const atOnce = {};
  for (const way of ['played', 'skipped']) {
    const hasty = await support.launchPhone();
    const hastyPage = await hasty.context.newPage();
    await firstFrame(hastyPage, url);
    if (way === 'skipped') {
      await support.drive(hastyPage, 'until screen=GameMenu 40');
    } else {
      await hastyPage.evaluate(async () => {
        for (;;) {
          if (JSON.parse(await window.cardroom.driver('state')).screen === 'GameMenu') return;
          await new Promise((r) => requestAnimationFrame(r));
        }
      });
    }
    atOnce[way] = await frameIntervals(hastyPage, 1500, ['click MyBTN_PlayBJ21']);
    await hasty.close();
  }

  const phone = await support.launchPhone();
  const page = await phone.context.newPage();
  await firstFrame(page, url);
  await support.drive(page, 'until screen=GameMenu 40');
  // A player reads the lobby for a few seconds; the page reads the tables' pictures meanwhile.
  await page.waitForTimeout(3000);
  const entering = await frameIntervals(page, 1500, ['click MyBTN_PlayBJ21']);
  await support.drive(page, 'click BTN_Room[0]');
  await support.drive(page, 'until flow=Slt_Bet 10');
  await support.drive(page, 'click BTN_Bet[1]');
  // A round that goes to the player's decision: 19 against the dealer's 18.
  await support.drive(page, 'deck T1 91 21 31 41 T2 82 52 62 22');
  const dealing = await frameIntervals(page, 1200, ['click BTN_BetOK']);
  console.log(`frame interval while the cards are dealt: median ${median(dealing).toFixed(1)} ms, ` +
              `95th percentile ${percentile(dealing, 0.95).toFixed(1)} ms (${dealing.length} frames)`);
  const floor = await canvasFloor(1200);
  console.log(`the same browser with an empty canvas of that size cleared every frame: median ${median(floor).toFixed(1)} ms, ` +
              `95th percentile ${percentile(floor, 0.95).toFixed(1)} ms, longest ${Math.max(...floor).toFixed(0)} ms (${floor.length} frames)`);
  console.log(`longest stall entering the Blackjack table 3 s after the lobby opened: ${Math.max(...entering).toFixed(0)} ms; ` +
              `the moment it opened after its loading screen: ${Math.max(...atOnce.played).toFixed(0)} ms ` +
              `(with the loading screen skipped by the driver: ${Math.max(...atOnce.skipped).toFixed(0)} ms)`);
  await support.drive(page, 'until flow=PA_Do_CallCard 10');
  await support.drive(page, 'click BTN_GameExit');
  await support.drive(page, 'click Btn_GO');
  await support.drive(page, 'until visible=Fun_Btn_Next 5');
  await support.drive(page, 'click Fun_Btn_Next');
  await support.drive(page, 'until screen=GameMenu 10');
  const niuniu = await frameIntervals(page, 1500, ['click MyBTN_PlayNiuNiu']);
  console.log(`longest stall entering the NiuNiu table: ${Math.max(...niuniu).toFixed(0)} ms`);
  await phone.close();

  // The lobby left alone once the page has done all it does ahead.
  const resting = await support.launchPhone();
  const restPage = await resting.context.newPage();
  await firstFrame(restPage, url);
  await support.drive(restPage, 'until screen=GameMenu 40');
  await restPage.waitForTimeout(8000);
  const restMs = await busyAtRest(resting.context, restPage, 3000);
  await resting.close();
  console.log(`at rest in the lobby (a touch given, the sound running): the page's main thread busy ${restMs.toFixed(1)} ms a second`);

  const nat = await nativeFirstFrame();
  if (nat) {
    console.log(`== native build beside it (window under Xvfb, new data folder, the game's own figure)`);
    console.log(`first frame: ${spread(nat)}; web new profile / native: ${(median(cold) / median(nat)).toFixed(1)}, ` +
                `web offline copy / native: ${(median(cached) / median(nat)).toFixed(1)}`);
    console.log(`binary ${mb(statSync(native).size)}`);
  }
} finally {
  server.stop();
}
