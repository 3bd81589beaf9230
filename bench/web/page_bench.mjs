// The page's figures in headless Chromium: its size, the time from opening
// it to a listed demo folder, "GO" over a large folder against the native
// listing of the same folder, and the longest time input waits during "GO".
//   node page_bench.mjs PAGE_FOLDER DEMO_FOLDER LARGE_FOLDER NATIVE_MS
// (scripts/web --bench prepares the folders and times the native listing.)
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

const [pageFolder, demo, large, nativeText] = process.argv.slice(2);
const native = Number(nativeText);
const files = fs.readFileSync(path.join(pageFolder, 'page-files.txt'), 'utf8').split('\n').filter(Boolean);
const bytes = files.reduce((sum, file) => sum + fs.statSync(path.join(pageFolder, file)).size, 0);
const pageUrl = url.pathToFileURL(path.join(pageFolder, 'index.html')).href;
const folderFiles = folder => fs.readdirSync(folder).map(name => path.join(folder, name));

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: 900, height: 600 } });

async function idle() {
  while (await page.evaluate(() => QuillmarkPage.busy() || !document.querySelector('#sg canvas')?.width)) {
    await new Promise(resolve => setTimeout(resolve, 2));
  }
}

// GO from its click to its last row, and the longest gap between two turns
// of the page's own task loop meanwhile (what input would wait).
const timedGo = () => page.evaluate(() => new Promise(resolve => {
  const bar = document.getElementById('progBar');
  const channel = new MessageChannel();
  let last = performance.now();
  let longest = 0;
  let done = false;
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (!done) channel.port2.postMessage(0);
  };
  const started = performance.now();
  document.getElementById('Button1').click();
  channel.port2.postMessage(0);
  const watch = () => {
    if (!QuillmarkPage.busy() && bar.dataset.position === bar.dataset.max) {
      done = true;
      resolve([performance.now() - started, longest]);
    } else {
      setTimeout(watch, 0);
    }
  };
  watch();
}));

const listed = [];
for (let run = 0; run < 3; ++run) {
  const started = Date.now();
  await page.goto(pageUrl);
  await idle();
  await page.setInputFiles('#open-files', folderFiles(demo));
  await idle();
  await page.click('#Button1');
  await idle();
  listed.push(Date.now() - started);
}
await page.goto(pageUrl);
await idle();
await page.setInputFiles('#open-files', folderFiles(large));
await idle();
const shownDialogs = await page.$$eval('dialog[open] .text', boxes => boxes.map(box => box.textContent));
if (shownDialogs.length > 0) throw new Error('the large folder brought up: ' + shownDialogs.join('; '));
const runs = [];
for (let run = 0; run < 4; ++run) {
  runs.push(await timedGo());
  const rows = await page.evaluate(() => Module._qm_row_count());
  if (rows < 9999) throw new Error(`"GO" listed ${rows} rows`);
}
await browser.close();

const best = Math.min(...runs.map(([ms]) => ms));
// The first build after the page loaded runs the program's code as the
// browser first compiles it (its baseline compiler); the later ones as it
// settles.
const firstWait = runs[0][1];
const wait = Math.max(...runs.slice(1).map(([, gap]) => gap));
console.log(`page size: ${bytes} bytes (${(bytes / 1048576).toFixed(2)} MB; budget 1.5 MB)`);
console.log(`opening the page to a listed demo folder: ${Math.min(...listed)} ms (best of 3)`);
console.log(`"GO" over the large folder: ${best.toFixed(0)} ms in the page, ${native.toFixed(0)} ms native: ratio ${(best / native).toFixed(1)} (target 3)`);
console.log(`longest wait for input during "GO": ${wait.toFixed(1)} ms (target one frame, 16.7 ms); in the first "GO" after the page loaded: ${firstWait.toFixed(1)} ms`);
