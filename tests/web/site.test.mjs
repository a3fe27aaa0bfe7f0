// The browser build on a phone: rounds of both tables played by touch, the balance kept over a
// reload, an offline reload and a tab killed right after a booking, one game per profile, and
// the browser's installability check. Screenshots go to build/web-shots for a person to see.

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';

import { drive, frames, launchPhone, letterbox, openGame, serveSite, shot, swipe, tap } from './support.mjs';

// The stand-in networks fill nothing, so no full-screen ad waits for a finger to close it.
const kQuiet = '?ads=all=nofill&lang=en';
// Room A, stake x3 (300): the player's 19 against the dealer's 18 wins 300.
const kBlackjackWin = 'deck T1 91 21 31 41 T2 82 52 62 22';
// Seat 0's niu 5 beats the banker's niu 1: the x2 stake (800) back and 800 more.
const kNiuNiuWin = 'deck 73 32 T4 K1 52 J2 Q3 K4 Q1 A2 A1 21 31 41 54 A3 23 33 43 61 A4 24 34 44 62';

let site;
let phone;

before(async () => {
  site = await serveSite();
  phone = await launchPhone();
});

// A test leaves no tab open, failing or not: the next one starts the game in a tab of its own.
afterEach(async () => {
  for (const page of phone.context.pages()) await page.close().catch(() => {});
});

after(async () => {
  await phone?.close();
  site?.stop();
});

// The screen is drawn letterboxed in the page, as the input reads it: nothing in the bands.
async function assertLetterboxed(page, where) {
  const lit = await letterbox(page);
  assert.ok(lit.above === 0 && lit.below === 0, `${where}: drawn outside the screen (${JSON.stringify(lit)})`);
  assert.ok(lit.screen > 0.9, `${where}: the screen is not drawn (${JSON.stringify(lit)})`);
}

async function coins(page) {
  return (await drive(page, 'state')).coins;
}

async function toLobby(page) {
  await drive(page, 'until screen=GameMenu 40');
  await frames(page);
}

// A tap, then the frames until what it leads to holds (a driver condition), drawn.
async function tapUntil(page, name, condition) {
  await tap(page, name);
  await drive(page, `until ${condition}`);
  await frames(page);
}

// Lobby to the Blackjack table's stake in room A at x3, by touch.
async function toBlackjackStake(page) {
  await tapUntil(page, 'MyBTN_PlayBJ21', 'screen=Play2P_BlackJack 10');
  await tapUntil(page, 'BTN_Room[0]', 'flow=Slt_Bet 10');
  await tap(page, 'BTN_Bet[1]');
}

async function leaveTable(page) {
  await tap(page, 'BTN_GameExit');
  await tapUntil(page, 'Btn_GO', 'visible=Fun_Btn_Next 5');
  await tap(page, 'Fun_Btn_Next');
  await drive(page, 'until screen=GameMenu 10');
}

test('a Blackjack round and a NiuNiu round played by touch book their results', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  await toLobby(page);
  assert.equal(await coins(page), 10000);
  await shot(page, 'lobby');
  await assertLetterboxed(page, 'lobby');

  await toBlackjackStake(page);
  await drive(page, kBlackjackWin);
  await tapUntil(page, 'BTN_BetOK', 'flow=PA_Do_CallCard 10');
  assert.equal(await coins(page), 9700, 'the stake leaves the balance when it is confirmed');
  // The table's sound plays: the page's audio was let start by the first touch.
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'running');
  await shot(page, 'blackjack');
  await assertLetterboxed(page, 'Blackjack table');
  await tap(page, 'BTN_StopCard');
  await drive(page, 'until flow=PA_WaitOver1 30');
  assert.equal(await coins(page), 10300);
  await frames(page);
  await leaveTable(page);

  await tap(page, 'MyBTN_PlayNiuNiu');
  await drive(page, 'until screen=Play2P_Niuniu 5');
  await drive(page, kNiuNiuWin);
  await frames(page);
  await tapUntil(page, 'BTN_Room[0]', 'flow=PA_Grab 10');
  await tapUntil(page, 'BTN_Grab[0]', 'flow=PA_Bet 5');
  await tap(page, 'BTN_Bet[1]');
  assert.equal(await coins(page), 9500);
  await drive(page, 'until flow=PA_TurnCard 5');
  await frames(page);
  // The face-down fifth card squeezed open by a finger drawn upwards over it.
  await swipe(page, 'BTN_Card[4]', 0, 60);
  assert.equal((await drive(page, 'state')).flow, 'PA_Reveal');
  for (const card of ['BTN_Card[0]', 'BTN_Card[1]', 'BTN_Card[2]']) await tap(page, card);
  await shot(page, 'niuniu');
  await assertLetterboxed(page, 'NiuNiu table');
  await tap(page, 'BTN_Niu');
  await drive(page, 'until flow=PA_WaitOver1 20');
  const state = await drive(page, 'state');
  assert.equal(state.niuniu.scores[0], 800);
  // The stake back, 800 won, and the 3000 of the break that ends every second round.
  assert.equal(state.coins, 10300 - 800 + 1600 + 3000);
  await frames(page);
  await leaveTable(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Kills the page's renderer, as a phone does to a tab in the background, and opens a new one.
async function killAndReopen(page) {
  const cdp = await phone.context.newCDPSession(page);
  const crashed = new Promise((resolve) => page.once('crash', resolve));
  // The command gets no answer: the renderer is gone.
  cdp.send('Page.crash').catch(() => {});
  await crashed;
  await page.close().catch(() => {});
  const next = await openGame(phone.context, site.url, kQuiet);
  await toLobby(next);
  return next;
}

// The page as the phone's browser hides it when the player switches apps or locks the screen.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await frames(page);
}

test('the page going out of sight and back is the app going to the background and coming back', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  await toLobby(page);
  // No app-open ad came (every network fills nothing): the manager's last load failed.
  assert.equal((await drive(page, 'state')).app_open_step, 999);
  await drive(page, 'log');
  await setHidden(page, true);
  assert.equal((await drive(page, 'state')).app_open_step, 999, 'nothing is shown while the page is out of sight');
  await setHidden(page, false);
  // Back in sight, the app-open rule runs as on a window's restore: no fresh ad, so none shown.
  assert.equal((await drive(page, 'state')).app_open_step, 99);
  const lines = (await drive(page, 'log')).lines.map((l) => l.text);
  assert.ok(lines.includes('App open ad is not ready yet.'), lines.join('\n'));
  assert.equal((await drive(page, 'state')).screen, 'GameMenu');
});

test('the frames of the loading screen do the work ahead, so the lobby finds it done from its first moment', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  // The loading screen runs in the page's own time, as a player sees it: no driver clock.
  const lines = await page.evaluate(async () => {
    const seen = [];
    for (;;) {
      const log = JSON.parse(await window.cardroom.driver('log'));
      seen.push(...log.lines.map((l) => l.text));
      if (JSON.parse(await window.cardroom.driver('state')).screen === 'GameMenu') return seen;
      await new Promise((r) => requestAnimationFrame(r));
    }
  });
  assert.ok(lines.some((l) => /^The work ahead is done: \d+ pieces in \d+ frames\.$/.test(l)),
            `the lobby appeared before the work ahead was done:\n${lines.join('\n')}`);
});

test('the sound turned off holds the audio output, and turned on again it plays', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  // The output's state a moment after a tap on the button (and the frames until the condition).
  const afterTap = async (name, condition) => {
    await (condition ? tapUntil(page, name, condition) : tap(page, name));
    await frames(page);
    await page.waitForTimeout(200);
    return page.evaluate(() => Module.SDL2.audioContext.state);
  };
  await toLobby(page);
  assert.equal(await afterTap('MyBTN_PlayBJ21', 'screen=Play2P_BlackJack 10'), 'running', 'the first touch starts the sound');
  assert.equal(await afterTap('MyBTN_SoundOff'), 'suspended', 'with the sound off the page still runs its audio output');
  // Another touch is not the sound button: the output stays held.
  assert.equal(await afterTap('BTN_Room[0]', 'flow=Slt_Bet 10'), 'suspended', 'a touch resumed the output with the sound off');
  assert.equal(await afterTap('MyBTN_SoundOff'), 'running', 'the sound turned on again stays silent');
});

test('a page at rest still counts down on time with no input', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  await toLobby(page);
  await tapUntil(page, 'MyBTN_PlayNiuNiu', 'screen=Play2P_Niuniu 10');
  await tapUntil(page, 'BTN_Room[0]', 'flow=PA_Grab 10');
  const before = Number((await drive(page, 'get Txt_Timer')).text);
  // Three seconds with no input and no driver command: only the times the game waits for wake it.
  await page.waitForTimeout(3000);
  const after = Number((await drive(page, 'get Txt_Timer')).text);
  assert.ok(before - after >= 2 && before - after <= 4, `the grab's countdown went from ${before} to ${after} in 3 s`);
});

test('the balance survives a tab killed right after a stake and a payout, a reload and an offline reload', async () => {
  let page = await openGame(phone.context, site.url, kQuiet);
  await toLobby(page);
  const start = await coins(page);
  await toBlackjackStake(page);
  await drive(page, kBlackjackWin);
  // The stake is booked by a touch; the tab is killed as soon as the game has it.
  await tap(page, 'BTN_BetOK');
  assert.equal(await coins(page), start - 300);
  page = await killAndReopen(page);
  assert.equal(await coins(page), start - 300, 'the stake taken before the kill is still taken');

  // A payout booked, and the tab killed as soon as the game has it.
  await toBlackjackStake(page);
  await drive(page, kBlackjackWin);
  await tapUntil(page, 'BTN_BetOK', 'flow=PA_Do_CallCard 10');
  await tap(page, 'BTN_StopCard');
  await drive(page, 'until flow=PA_WaitOver1 30');
  const won = await coins(page);
  assert.equal(won, start);
  page = await killAndReopen(page);
  assert.equal(await coins(page), won, 'the payout booked before the kill is kept');

  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.evaluate(() => window.cardroom.ready);
  await toLobby(page);
  assert.equal(await coins(page), won);

  await phone.context.setOffline(true);
  try {
    await page.reload();
    await page.evaluate(() => window.cardroom.ready);
    await toLobby(page);
    assert.equal(await coins(page), won, 'offline, the site comes from its offline copy with the same balance');
  } finally {
    await phone.context.setOffline(false);
  }
  await page.close();
});

test('a second tab of the same profile says the game is open elsewhere and runs nothing', async () => {
  const first = await openGame(phone.context, site.url, kQuiet);
  const second = await phone.context.newPage();
  await second.goto(site.url + kQuiet);
  const refused = await second.evaluate(() => window.cardroom.ready.then(() => '', (e) => e.message));
  assert.match(refused, /open in another tab/);
  const shown = await second.locator('#message').textContent();
  assert.match(shown, /open in another tab/);
  const driven = await second.evaluate(() => window.cardroom.driver('state').then((r) => r, (e) => 'refused: ' + e.message));
  assert.match(driven, /^refused: .*open in another tab/, 'the refused tab runs no game');
  await second.close();
  // The first tab plays on.
  assert.equal((await drive(first, 'state')).ok, true);
  await first.close();
});

// The names the page keeps in the browser's storage.
function keptNames(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('cardroom', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const r = open.result.transaction('files').objectStore('files').getAllKeys();
      r.onsuccess = () => { resolve(r.result); open.result.close(); };
      r.onerror = () => reject(r.error);
    };
  }));
}

test('a damaged store is moved aside and kept, and a browser that refuses storage gets a message and no game', async () => {
  // A store that is not a database, left where the balance is kept.
  const blank = await phone.context.newPage();
  await blank.goto(`${site.url}manifest.webmanifest`);
  await blank.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('cardroom', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode('not a database, not at all'.repeat(40)), 'cardroom.db');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }));
  await blank.close();
  const page = await openGame(phone.context, site.url, kQuiet);
  await toLobby(page);
  assert.equal(await coins(page), 10000, 'a new store is started with the first balance');
  await drive(page, 'step 2');
  const names = await keptNames(page);
  assert.ok(names.some((n) => /^cardroom\.db\.damaged-\d+/.test(n)), `the damaged store is kept: ${names}`);
  assert.ok(names.includes('cardroom.db') && names.includes('records.db'), `${names}`);
  await page.close();

  const refused = await phone.context.newPage();
  await refused.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('storage is off', 'SecurityError'); } });
  });
  await refused.goto(site.url + kQuiet);
  const why = await refused.evaluate(() => window.cardroom.ready.then(() => '', (e) => e.message));
  assert.match(why, /refuses it storage/);
  assert.match(await refused.locator('#message').textContent(), /refuses it storage/);
  await refused.close();
});

test('the site passes the browser installability check', async () => {
  const page = await openGame(phone.context, site.url, kQuiet);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await phone.context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  await page.close();
});

// The page ships the compiled catalogues and reads its Chinese texts from them: the lobby's
// captions (the templates') and a table's own texts (the code's) are the Chinese ones.
test('in Chinese the page shows the texts of the Chinese catalogue', async () => {
  const page = await openGame(phone.context, site.url, '?ads=all=nofill&lang=zh-TW');
  await toLobby(page);
  assert.equal((await drive(page, 'get MyBTN_Stats')).text, '統計');
  assert.equal((await drive(page, 'get MyBTN_AdsCoins')).text, '看影片 +5,000');
  await shot(page, 'lobby-zh');
  await tapUntil(page, 'MyBTN_PlayNiuNiu', 'screen=Play2P_Niuniu 10');
  assert.equal((await drive(page, 'get Txt_Name[1]')).text, '西家');
  await shot(page, 'niuniu-zh');
  await page.close();
});
