// Drives the page in headless Chromium through the DevTools protocol, with
// no package beyond Node itself (run with --experimental-websocket on Node 20):
//   node --experimental-websocket drive.mjs play URL OUT_DIR
//     the title after 280 steps (and the steps it was taken between), a game started with Enter, the ship held
//     left then right (a picture after each), the step times of stage 1
//   node --experimental-websocket drive.mjs missing URL OUT_DIR
//     the page's message when the pack cannot be fetched
//   node --experimental-websocket drive.mjs pad URL OUT_DIR
//     as play, on a game pad the page is given in place of the Gamepad API's: A three times starts a game,
//     the d-pad's Left then the left stick pushed right move the ship (a picture after each)
//   node --experimental-websocket drive.mjs replay URL?replay=FILE OUT_DIR
//     the state lines the page logs when the replay is over (F held: the viewer plays fast), and its last picture
// Writes PNGs and result.json into OUT_DIR; console lines go to console.log.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [mode, url, out] = process.argv.slice(2);
const chromium = process.env.KESTRELUNE_CHROMIUM || '/usr/bin/chromium';
const profile = mkdtempSync(join(tmpdir(), 'kestrelune-chromium-'));
const consoleLog = join(out, 'console.log');
writeFileSync(consoleLog, '');

// Software WebGL: the CI machine has no GPU.
const browser = spawn(chromium, [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
  '--window-size=640,480', `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });

function fail(message) {
  console.error(`drive.mjs: ${message}`);
  finish(1);
}

function finish(code) {
  try { browser.kill('SIGKILL'); } catch (e) { /* already gone */ }
  setTimeout(() => {
    rmSync(profile, { recursive: true, force: true });
    process.exit(code);
  }, 300);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const endpoint = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error('Chromium did not start')), 30000);
  browser.stderr.on('data', (chunk) => {
    text += chunk;
    const found = text.match(/DevTools listening on (ws:\/\/\S+)/);
    if (found) {
      clearTimeout(timer);
      resolve(found[1]);
    }
  });
}).catch((error) => fail(error.message));

const port = new URL(endpoint).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const page = targets.find((t) => t.type === 'page');
const socket = new WebSocket(page.webSocketDebuggerUrl);
await new Promise((resolve) => socket.addEventListener('open', resolve));

let nextId = 1;
const pending = new Map();
socket.addEventListener('message', (event) => {
  const message = JSON.parse(event.data);
  if (message.id && pending.has(message.id)) {
    const { resolve, reject } = pending.get(message.id);
    pending.delete(message.id);
    if (message.error) reject(new Error(JSON.stringify(message.error)));
    else resolve(message.result);
  } else if (message.method === 'Runtime.consoleAPICalled') {
    const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    appendFileSync(consoleLog, `${message.params.type}: ${text}\n`);
  } else if (message.method === 'Runtime.exceptionThrown') {
    appendFileSync(consoleLog, `exception: ${JSON.stringify(message.params.exceptionDetails)}\n`);
  }
});
function send(method, params = {}) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
async function evaluate(expression) {
  const result = await send('Runtime.evaluate', { expression, returnByValue: true });
  return result.result.value;
}
async function waitFor(expression, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await evaluate(expression)) return;
    await sleep(50);
  }
  fail(`timed out waiting for ${what}`);
}
const steps = () => evaluate("typeof Module !== 'undefined' && Module._kl_web_stat ? Module._kl_web_stat(3) : 0");
async function waitSteps(count) {
  await waitFor(`(typeof Module !== 'undefined' && Module._kl_web_stat ? Module._kl_web_stat(3) : 0) >= ${count}`,
    120000, `${count} steps`);
}
async function screenshot(name) {
  const shot = await send('Page.captureScreenshot', {
    format: 'png', clip: { x: 0, y: 0, width: 640, height: 480, scale: 1 },
  });
  writeFileSync(join(out, name), Buffer.from(shot.data, 'base64'));
}
// Keys as the browser gets them from a keyboard: keyCode is the Windows code.
const KEYS = {
  Enter: { code: 'Enter', key: 'Enter', windowsVirtualKeyCode: 13 },
  ArrowLeft: { code: 'ArrowLeft', key: 'ArrowLeft', windowsVirtualKeyCode: 37 },
  ArrowRight: { code: 'ArrowRight', key: 'ArrowRight', windowsVirtualKeyCode: 39 },
  KeyZ: { code: 'KeyZ', key: 'z', windowsVirtualKeyCode: 90 },
  KeyF: { code: 'KeyF', key: 'f', windowsVirtualKeyCode: 70 },
};
const key = (name, down) => send('Input.dispatchKeyEvent', { type: down ? 'rawKeyDown' : 'keyUp', ...KEYS[name] });
async function pressAt(name, step) {
  await waitSteps(step);
  await key(name, true);
  await waitSteps(step + 2);
  await key(name, false);
}
async function holdFor(name, stepsHeld) {
  const from = await steps();
  await key(name, true);
  await waitSteps(from + stepsHeld);
  await key(name, false);
}

// The files of a folder of the page and of the folders in it (replays/), but the pack.
const listFiles = (folder) => `(() => {
  const found = [];
  for (const name of Module.FS.readdir('${folder}')) {
    if (name[0] === '.' || name === 'orvalde.dat') continue;
    const path = '${folder}/' + name;
    if (!Module.FS.isDir(Module.FS.stat(path).mode)) found.push(name);
    else for (const inner of Module.FS.readdir(path)) if (inner[0] !== '.') found.push(name + '/' + inner);
  }
  return found.sort();
})()`;
// One standard-mapping pad, connected from the start; the test sets its
// buttons and axes through window.klTestPad.
const FAKE_PAD = `(() => {
  const pad = { id: 'Kestrelune test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 0, axes: [0, 0, 0, 0], buttons: [] };
  for (let i = 0; i < 17; ++i) pad.buttons.push({ pressed: false, touched: false, value: 0 });
  window.klTestPad = {
    button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; },
    axis(i, value) { pad.axes[i] = value; pad.timestamp += 1; },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [pad, null, null, null] });
})();`;
// The standard mapping's A and the d-pad's Left.
const PAD_A = 0, PAD_LEFT = 14;
const padButton = (i, down) => evaluate(`window.klTestPad.button(${i}, ${down})`);
// A pad is read, not queued: the button stays down for two steps counted
// from the press, however late the press came.
async function padPressAt(button, step) {
  await waitSteps(step);
  await padButton(button, true);
  await waitSteps((await steps()) + 2);
  await padButton(button, false);
}

await send('Runtime.enable');
await send('Page.enable');
// The page keeps the focus as a tab in front does.
await send('Emulation.setFocusEmulationEnabled', { enabled: true });
await send('Page.bringToFront');
await send('Emulation.setDeviceMetricsOverride', { width: 640, height: 480, deviceScaleFactor: 1, mobile: false });
if (mode === 'pad') await send('Page.addScriptToEvaluateOnNewDocument', { source: FAKE_PAD });
await send('Page.navigate', { url });

const result = {};
if (mode === 'missing') {
  await waitFor("(() => { const m = document.getElementById('message'); return m && !m.hidden; })()", 60000,
    'the message box');
  result.title = await evaluate("document.querySelector('#message .title').textContent");
  result.message = await evaluate("document.querySelector('#message .text').textContent");
  await screenshot('missing.png');
} else if (mode === 'pad') {
  await waitSteps(280);
  await padPressAt(PAD_A, 300);
  await padPressAt(PAD_A, 350);
  await padPressAt(PAD_A, 400);
  await waitSteps(520);
  await screenshot('stage1.png');
  let from = await steps();
  await padButton(PAD_LEFT, true);
  await waitSteps(from + 90);
  await padButton(PAD_LEFT, false);
  await screenshot('left.png');
  from = await steps();
  await evaluate('window.klTestPad.axis(0, 1)');
  await waitSteps(from + 180);
  await evaluate('window.klTestPad.axis(0, 0)');
  await screenshot('right.png');
  result.messageShown = await evaluate("!document.getElementById('message').hidden");
} else if (mode === 'replay') {
  await waitSteps(1);
  await key('KeyF', true);
  await waitFor("typeof Module !== 'undefined' && typeof Module.replayReport === 'string'", 400000,
    'the end of the replay');
  await key('KeyF', false);
  result.end = await evaluate('Module._kl_page_replay_end()');
  result.report = await evaluate('Module.replayReport');
  result.steps = await steps();
  await screenshot('replay-end.png');
} else {
  await waitSteps(280);
  // The title moves: the steps around the picture say which desktop frame it is.
  const before = await steps();
  await screenshot('title.png');
  result.titleSteps = [before, await steps()];
  // The main menu's first entry, the first difficulty, the first ship.
  await pressAt('Enter', 300);
  await pressAt('Enter', 350);
  await pressAt('Enter', 400);
  await waitSteps(520);
  await screenshot('stage1.png');
  await holdFor('ArrowLeft', 90);
  await screenshot('left.png');
  await holdFor('ArrowRight', 180);
  await screenshot('right.png');
  // Stage 1 in play for a few seconds: the steps' own time, as the page
  // measured it over each second (its last second's figures), and the steps
  // the page ran a second of the test's clock.
  await key('KeyZ', true);
  const stretchFrom = await steps(), stretchStart = Date.now();
  const seconds = [];
  while ((await steps()) < stretchFrom + 240) {
    await sleep(1000);
    seconds.push(await evaluate('[0, 1, 2, 4, 5, 6].map((i) => Module._kl_web_stat(i))'));
  }
  result.stretchStepsPerSecond = ((await steps()) - stretchFrom) * 1000 / (Date.now() - stretchStart);
  const mean = (i) => seconds.reduce((sum, s) => sum + s[i], 0) / seconds.length;
  result.stepMs = mean(0);
  result.worstStepMs = Math.max(...seconds.map((s) => s[1]));
  result.stepsPerSecond = mean(2);
  result.simMs = mean(3);
  result.drawMs = mean(4);
  result.presentMs = mean(5);
  await key('KeyZ', false);
  await screenshot('stage1-late.png');
  result.messageShown = await evaluate("!document.getElementById('message').hidden");
  // What the game wrote is in the browser's storage within a second, and
  // back in its folder when the page is opened again.
  await sleep(2500);
  result.savedFiles = await evaluate(listFiles('/saved'));
  await send('Page.reload');
  await sleep(500);
  await waitSteps(1);
  result.restoredFiles = await evaluate(listFiles('/kestrelune'));
}
writeFileSync(join(out, 'result.json'), JSON.stringify(result, null, 2));
finish(0);
