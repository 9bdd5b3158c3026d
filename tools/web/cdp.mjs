// A small client of the Chrome DevTools protocol for the web build's tests: starts Debian's
// chromium headless with a new, empty profile, opens one page and speaks to it. Node's own
// WebSocket (node 20: --experimental-websocket); nothing from npm.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Browser {
  // Start the browser; `width` x `height` is the page's viewport in CSS pixels.
  static async start({ width = 1280, height = 720 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'danmu-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--mute-audio', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
      `--window-size=${width},${height}`, 'about:blank'];
    // Chromium's sandbox refuses to start as root; elsewhere it stays on.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(process.env.DANMU_CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const address = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('chromium did not open its DevTools port')), 30000);
      child.stderr.on('data', (chunk) => {
        text += chunk;
        const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      child.on('exit', (code) => reject(new Error(`chromium ended (${code}) before it opened its port`)));
    });
    const b = new Browser(child, profile, new WebSocket(address));
    await new Promise((resolve, reject) => { b.ws.onopen = resolve; b.ws.onerror = reject; });
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await b.send('Target.attachToTarget', { targetId, flatten: true });
    b.session = sessionId;
    await b.page('Runtime.enable');
    await b.page('Page.enable');
    await b.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    return b;
  }

  constructor(child, profile, ws) {
    this.child = child;
    this.profile = profile;
    this.ws = ws;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    // What the page wrote on its console, and what it threw.
    this.console = [];
    ws.onmessage = (event) => {
      const m = JSON.parse(event.data);
      if (m.id && this.waiting.has(m.id)) {
        const { resolve, reject } = this.waiting.get(m.id);
        this.waiting.delete(m.id);
        if (m.error) reject(new Error(`${m.error.message} (${m.error.data || ''})`));
        else resolve(m.result);
        return;
      }
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (m.method === 'Runtime.exceptionThrown')
        this.console.push('uncaught: ' + (m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text));
      for (const l of this.listeners) l(m);
    };
  }

  // A command to the browser itself.
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  // A command to the page.
  page(method, params = {}) { return this.send(method, params, this.session); }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Open an address and wait for its load event.
  async open(url) {
    const loaded = new Promise((resolve) => {
      const l = (m) => { if (m.method === 'Page.loadEventFired') { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.page('Page.navigate', { url });
    await loaded;
  }

  // Wait until the expression is true, checking every 50 ms; false when `seconds` pass first.
  async until(expression, seconds) {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      if (await this.evaluate(expression)) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  }

  // The page as a PNG (a Buffer).
  async screenshot() {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async close() {
    try { await this.send('Browser.close'); } catch { /* gone already */ }
    this.ws.close();
    await new Promise((resolve) => { if (this.child.exitCode !== null) resolve(); else this.child.on('exit', resolve); });
    rmSync(this.profile, { recursive: true, force: true });
  }
}
