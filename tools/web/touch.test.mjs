// The phone profile in the browser, played by touch: the browser's touch events (the DevTools
// protocol's, as a phone's screen sends them) reach the game through SDL, and the control
// protocol's JavaScript bridge (Module.danmuCommand) reads what they did.
//
//     node --experimental-websocket tools/web/touch.test.mjs http://127.0.0.1:PORT/
import { Browser } from './cdp.mjs';

const [base] = process.argv.slice(2);
const browser = await Browser.start({ width: 1280, height: 720 });
let failed = false;
const fail = (why) => { console.error(`web test: ${why}`); failed = true; };
const command = (line) => browser.evaluate(`Module.danmuCommand(${JSON.stringify(line)})`);
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
// A finger on the page at (x, y), CSS pixels from the top left, lifted after a moment.
const tap = async (x, y) => {
  await browser.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await pause(0.15);
  await browser.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
};
// What the tutorial's speech bubble says now.
const talk = async () => (await command('get titleScreen(Clone)/guideLayer(Clone)/guideTalkNode/guideTalkText')).text;
try {
  await browser.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await browser.open(`${base}index.html?seed=1&screen=1280x720`);
  await browser.until('Module.danmuSavedAtStart !== undefined && Module.danmuCommand("time").frame > 240', 30);
  const profile = (await command('platform')).profile;
  // A touch-first device plays the phone profile without being told.
  if (profile !== 'phone') fail(`a touch-first page plays the ${profile} profile`);
  const before = await talk();
  // The tutorial's first "下一步" button, where the title draws it at 1280x720.
  await tap(800, 377);
  await pause(0.5);
  const after = await talk();
  if (typeof before !== 'string' || !before || after === before) fail(`a tap on 下一步 left the tutorial saying "${after}"`);
  else console.log(`web test: a finger on 下一步 moves the tutorial on ("${before}" to "${after}") in the ${profile} profile`);
  const thrown = browser.console.filter((line) => line.startsWith('uncaught'));
  for (const line of thrown) fail(`the page threw: ${line}`);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
