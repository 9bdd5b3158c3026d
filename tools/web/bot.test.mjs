// Seeded bot runs in the browser end as the desktop build's runs of the same seeds end: the same
// report, state hash and all (WebAssembly and x86-64 must play the same run).
//
//     node --experimental-websocket tools/web/bot.test.mjs http://127.0.0.1:PORT/ OUT_DIR RUN...
// where each RUN is SEED:PROFILE and OUT_DIR/desktop-bot-SEED-PROFILE.json holds the desktop's
// report of it. A RUN of SEED:PROFILE:parts is one known to part from the desktop's (the C
// libraries' sinf, cosf, atan2f and acosf differ in the last bit here and there: docs/web.md):
// it must end, and where it parts is only said.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './cdp.mjs';

const [base, out, ...runs] = process.argv.slice(2);
const browser = await Browser.start();
let failed = false;
try {
  for (const run of runs) {
    const [seed, profile, known] = run.split(':');
    const desktop = JSON.parse(readFileSync(join(out, `desktop-bot-${seed}-${profile}.json`), 'utf8'));
    const started = Date.now();
    await browser.open(`${base}index.html?autoplay&seed=${seed}&platform=${profile}`);
    if (!(await browser.until('Module.danmuReport !== undefined', 240))) {
      console.error(`web test: the bot's run of seed ${seed} (${profile}) did not end within four minutes`);
      failed = true;
      continue;
    }
    const web = JSON.parse(await browser.evaluate('Module.danmuReport'));
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    const same = JSON.stringify(web) === JSON.stringify(desktop);
    console.log(`web test: seed ${seed} (${profile}): ${web.outcome} after ${web.frames} steps, hash ${web.hash}` +
                ` in ${seconds} s; ${same ? 'as on the desktop' : `the desktop's ends ${JSON.stringify(desktop)}`}`);
    if (!same && known === 'parts') {
      console.log(`web test: seed ${seed} (${profile}) is known to part from the desktop's run`);
    } else if (!same) {
      console.error(`web test: the page's report: ${JSON.stringify(web)}`);
      failed = true;
    } else if (known === 'parts') {
      console.log(`web test: seed ${seed} (${profile}) was known to part, and no longer does: say so in tools/web/test.sh`);
    }
  }
  const thrown = browser.console.filter((line) => line.startsWith('uncaught'));
  for (const line of thrown) { console.error(`web test: the page threw: ${line}`); failed = true; }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
