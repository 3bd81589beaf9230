// The page's tests in headless Chromium, driven by playwright-core: one
// browser for every test, a fresh page (and so a fresh program) for each.
//   node page_test.mjs WORK_FOLDER
// WORK_FOLDER holds what page_tests.sh prepared: the folders, the Linux
// build's pictures and lines; the pictures and texts of the page are written
// there for picture_compare, which page_tests.sh runs afterwards.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

import registerEnlargeTests from './enlarge_test.mjs';
import registerPolishTests from './polish_test.mjs';

const work = process.argv[2];
const pageFolder = path.resolve(process.env.QUILLMARK_WEB_BUILD || 'build/web');
const pageUrl = url.pathToFileURL(path.join(pageFolder, 'index.html')).href;
const gameFiles = ['equip97.eqp', 'equip97.txt', 'gui97.txt', 'vostrel.dat'];

const tests = [];
const test = (name, body) => tests.push({ name, body });
const requests = [];

// The page's policy forbids evaluating strings, which playwright's
// waitForFunction does in the page: poll from here instead.
async function waitFor(page, predicate, timeout = 30000) {
  const until = Date.now() + timeout;
  while (!(await page.evaluate(predicate))) {
    if (Date.now() > until) throw new Error('timed out waiting for ' + predicate);
    await new Promise(resolve => setTimeout(resolve, 10));
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// One tab for every test (a tab costs a second or more to make): each test
// loads the page afresh in it, and so starts a program of its own.
let shared = null;
async function openPage(browser) {
  if (!shared) {
    shared = await browser.newPage({ viewport: { width: 900, height: 600 } });
    shared.on('request', request => requests.push(request.url()));
    shared.on('pageerror', error => shared.errors.push(String(error)));
  }
  const page = shared;
  page.errors = [];
  await page.goto(pageUrl);
  await waitFor(page, () => document.querySelector('#sg canvas')?.width > 0);
  return page;
}

// Gives the page a folder's game files through the file input, under the
// names they have there.
async function openFolder(page, folder) {
  const files = fs.readdirSync(folder).map(name => path.join(folder, name));
  await page.setInputFiles('#open-files', files);
  await settle(page);
}

// Until the program has nothing left to run and a frame has been painted.
async function settle(page) {
  const idle = () => !QuillmarkPage.busy() || document.querySelector('dialog[open]') !== null;
  await waitFor(page, idle);
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await waitFor(page, idle);
}

async function dialogs(page) {
  return page.$$eval('dialog[open]', boxes => boxes.map(box => ({
    caption: box.querySelector('.caption').textContent,
    text: box.querySelector('.text').textContent,
    concerns: box.querySelector('.concerns')?.textContent || '',
  })));
}

async function closeDialog(page) {
  await page.click('dialog[open] button');
  await settle(page);
}

async function go(page, sortItem) {
  await page.check(`#rgSort input[value="${sortItem}"]`);
  await page.click('#Button1');
  await settle(page);
}

async function gridPicture(page, file) {
  await settle(page);
  await page.locator('#sg canvas').screenshot({ path: file });
}

// The grid's text columns, a row a line, tab-separated, as the game's bytes.
async function gridTexts(page) {
  return page.evaluate(() => {
    let texts = '';
    const rows = Module._qm_row_count();
    for (let row = 0; row < rows; ++row) {
      for (let col = 0; col < 5; ++col) {
        if (col > 0) texts += '\t';
        let at = Module._qm_cell_text(col, row);
        while (HEAPU8[at] !== 0) texts += String.fromCharCode(HEAPU8[at++]);
      }
      texts += '\n';
    }
    return texts;
  });
}

const view = page => page.evaluate(() => Module._qm_view());

// For the tests in files of their own.
export { check, go, openFolder, openPage, pageUrl, settle, view, waitFor, work };

test('the demo folder, given with names in capitals: icons and texts as on Linux, copy, find, problems', async browser => {
  const page = await openPage(browser);
  await openFolder(page, path.join(work, 'capitals'));
  check((await dialogs(page)).length === 0, 'the demo folder brought up a dialog');
  check(await page.title() === 'Quillmark version 1.6', 'the caption: ' + await page.title());
  for (const [item, order] of [[0, 'class'], [1, 'icon']]) {
    await go(page, item);
    check(await view(page) === 1, '"GO" left view ' + await view(page));
    fs.writeFileSync(path.join(work, `page-${order}.tsv`), await gridTexts(page), 'latin1');
    await page.locator('#sg').focus();
    await page.keyboard.press('4');
    await settle(page);
    check(await view(page) === 4, 'key 4 showed view ' + await view(page));
    await gridPicture(page, path.join(work, `page-${order}-4.png`));
  }
  await go(page, 0);
  // Ctrl+C: rows 1 to 3 selected by a click and a Shift+click, as the
  // tool lists them.
  const rowY = row => row * 51 + 20;
  await page.locator('#sg canvas').click({ position: { x: 50, y: rowY(1) } });
  await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(3) }, modifiers: ['Shift'] });
  await settle(page);
  await page.evaluate(() => window.addEventListener('copy', event => { window.copied = event.clipboardData.getData('text/plain'); }));
  await page.keyboard.press('Control+C');
  const copied = await page.evaluate(() => window.copied);
  const toolRows = fs.readFileSync(path.join(work, 'tool-class.tsv'), 'utf8').split('\n').slice(1, 4).join('\n') + '\n';
  check(copied === toolRows, `copied\n${copied}\nnot\n${toolRows}`);
  // Ctrl+F: typing selects the next row from the current one whose texts
  // hold the text in any case; Enter the one after; Escape closes.
  const texts = (await gridTexts(page)).split('\n');
  const holding = (from, needle) => {
    for (let row = from; row < from + texts.length - 1; ++row) {
      const at = row % (texts.length - 1);
      if (texts[at].toLowerCase().includes(needle)) return at;
    }
    return -1;
  };
  const currentRow = () => page.evaluate(() => Module._qm_current_row());
  await page.keyboard.press('Control+F');
  check(await page.isVisible('#find') && !(await page.isVisible('#progBar')), 'Ctrl+F showed no find field');
  await page.keyboard.type('CARGO');
  await settle(page);
  const first = holding(3, 'cargo');
  check(await currentRow() === first, `the find went to row ${await currentRow()}, not ${first}`);
  await page.keyboard.press('Enter');
  await settle(page);
  check(await currentRow() === holding(first + 1, 'cargo'), 'Enter went to row ' + await currentRow());
  await page.keyboard.press('Shift+Enter');
  await settle(page);
  check(await currentRow() === first, 'Shift+Enter went to row ' + await currentRow());
  await page.keyboard.type('no such text');
  await settle(page);
  check(await page.$eval('#find', field => field.classList.contains('no-match')), 'no sign of no match');
  check(await currentRow() === first, 'a text no row holds moved to row ' + await currentRow());
  await page.keyboard.press('Escape');
  check(!(await page.isVisible('#find')) && await page.isVisible('#progBar'), 'Escape left the find field');
  // Ctrl+P: the problems table, as quillmark-tool check prints them.
  await page.keyboard.press('Control+P');
  await settle(page);
  const problems = await page.$$eval('#problems tbody tr', rows => rows.map(row => {
    const [kind, level, slot, label, icon, records, detail] = Array.from(row.cells, cell => cell.textContent);
    return [level, kind, slot, label, icon, records, detail].join('\t');
  }));
  const toolProblems = fs.readFileSync(path.join(work, 'tool-check.tsv'), 'utf8').split('\n').filter(Boolean);
  check(problems.length > 0 && problems.join('\n') === toolProblems.join('\n'),
    `the problems table\n${problems.slice(0, 3).join('\n')}\nnot\n${toolProblems.slice(0, 3).join('\n')}`);
  await page.click('#problems button');
  check(!(await page.isVisible('#problems')), 'the problems table stayed');
  await go(page, 0);
  for (let shown = 1; shown <= 9; ++shown) {
    check(await view(page) === shown, `view ${await view(page)}, not ${shown}`);
    await gridPicture(page, path.join(work, `page-class-${shown}.png`));
    await page.click('#Button2');
    await settle(page);
  }
  check(await view(page) === 1, '"Next View" after view 9 showed ' + await view(page));
  const progress = await page.$eval('#progBar', bar => [bar.dataset.position, bar.dataset.max]);
  check(progress[0] === progress[1] && Number(progress[1]) > 0, 'the progress bar at ' + progress);
  check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
});

test('a drop of the four files opens them; a second drop replaces the folder', async browser => {
  const page = await openPage(browser);
  const drop = async folder => {
    const files = fs.readdirSync(folder).map(name => ({ name, bytes: fs.readFileSync(path.join(folder, name)).toString('base64') }));
    await page.evaluate(given => {
      const transfer = new DataTransfer();
      for (const { name, bytes } of given) {
        transfer.items.add(new File([Uint8Array.from(atob(bytes), c => c.charCodeAt(0))], name));
      }
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, files);
    await waitFor(page, () => document.getElementById('folder').textContent === 'game');
    await settle(page);
  };
  await drop(path.join(work, 'damaged', 'no-archive'));
  check((await dialogs(page)).map(box => box.text).join() === 'File not found.', 'the first drop\'s dialogs');
  await closeDialog(page);
  await go(page, 0);
  await drop(path.join(work, 'capitals'));
  check((await dialogs(page)).length === 0, 'the second drop brought up a dialog');
  // The reload lists again, as the listing was shown: now with icons.
  fs.writeFileSync(path.join(work, 'page-dropped.tsv'), await gridTexts(page), 'latin1');
  await gridPicture(page, path.join(work, 'page-class-1-dropped.png'));
});

test('a cut-off text shows whole in a tooltip; a text that fits shows none', async browser => {
  const page = await openPage(browser);
  await openFolder(page, path.join(work, 'long-name'));
  await go(page, 0);
  const grid = page.locator('#sg canvas');
  // Row 0 holds the long unit name (column 3 starts at 30+121+135+3 lines).
  await grid.hover({ position: { x: 30 + 121 + 135 + 3 + 20, y: 20 } });
  await settle(page);
  const cut = await page.$eval('#sg canvas', canvas => canvas.title);
  check(cut === 'Bre Flak Battery of the Northern Marches, Second Line', `the tooltip "${cut}"`);
  await grid.hover({ position: { x: 10, y: 20 } });
  await settle(page);
  const fits = await page.$eval('#sg canvas', canvas => canvas.title);
  check(fits === '', `a tooltip "${fits}" over a text that fits`);
});

test('the controls: captions, items, places', async browser => {
  const page = await openPage(browser);
  check(await page.textContent('#Button1') === 'GO', 'GO\'s caption');
  check(await page.textContent('#Button2') === 'Next View', 'Next View\'s caption');
  check(await page.textContent('#rgSort legend') === 'Sorting', 'the radio group\'s caption');
  const items = await page.$$eval('#rgSort label', labels => labels.map(label => label.textContent));
  check(items.join('|') === 'Class, Country, Name|Icon, Country, Name', 'the items: ' + items);
  check(await page.isChecked('#rgSort input[value="0"]'), 'item 0 is not chosen at start');
  const place = await page.$eval('#Button1', button => [button.offsetLeft, button.offsetTop, button.offsetWidth, button.offsetHeight]);
  check(place.join() === '8,8,75,25', 'GO at ' + place);
});

test('"GO" lets events run between rows: Next View, a second GO, a dialog closed', async browser => {
  const page = await openPage(browser);
  await openFolder(page, path.join(work, 'large'));
  // Next View clicked in the page's turn after the first row: it shows
  // before the last row is written.
  const seen = await page.evaluate(() => new Promise(resolve => {
    const bar = document.getElementById('progBar');
    document.getElementById('Button1').click();
    const watch = () => {
      if (Module._qm_view() === 2) {
        resolve([Number(bar.dataset.position), Number(bar.dataset.max), QuillmarkPage.busy()]);
      } else {
        setTimeout(watch, 0);
      }
    };
    const press = () => {
      if (Number(bar.dataset.position) > 0) {
        document.getElementById('Button2').click();
        watch();
      } else {
        setTimeout(press, 0);
      }
    };
    press();
  }));
  check(seen[2] && seen[0] < seen[1], `"Next View" came only at row ${seen[0]} of ${seen[1]}`);
  await settle(page);
  check(await view(page) === 2, 'the build ended in view ' + await view(page));
  // A second "GO" during a build: both end, the grid holds the second's
  // order, as the Linux listing has it.
  await page.evaluate(() => new Promise(resolve => {
    const bar = document.getElementById('progBar');
    document.querySelector('#rgSort input[value="0"]').click();
    document.getElementById('Button1').click();
    const again = () => {
      if (Number(bar.dataset.position) > 10) {
        document.querySelector('#rgSort input[value="1"]').click();
        document.getElementById('Button1').click();
        resolve();
      } else {
        setTimeout(again, 0);
      }
    };
    again();
  }));
  await settle(page);
  fs.writeFileSync(path.join(work, 'page-large-icon.tsv'), await gridTexts(page), 'latin1');
  check(!(await page.evaluate(() => QuillmarkPage.busy())), 'the page is still busy');
  check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
});

test('a dialog closed while "GO" runs: the build goes on and ends', async browser => {
  const page = await openPage(browser);
  await openFolder(page, path.join(work, 'large-bad-icon'));
  // In the icon order the first rows show the first entry, which fails.
  const during = await page.evaluate(() => new Promise(resolve => {
    const bar = document.getElementById('progBar');
    document.querySelector('#rgSort input[value="1"]').click();
    document.getElementById('Button1').click();
    const wait = () => {
      const box = document.querySelector('dialog[open]');
      if (box) {
        const at = Number(bar.dataset.position);
        box.querySelector('button').click();
        resolve([at, Number(bar.dataset.max)]);
      } else {
        setTimeout(wait, 0);
      }
    };
    wait();
  }));
  check(during[0] < during[1], `the dialog came only after the build (row ${during[0]} of ${during[1]})`);
  await closeEveryDialog(page);
  const progress = await page.$eval('#progBar', bar => [Number(bar.dataset.position), Number(bar.dataset.max)]);
  check(progress[0] === progress[1], 'the build stopped at ' + progress);
  check(!(await page.evaluate(() => QuillmarkPage.busy())), 'the page is still busy');
});

// Every dialog that comes, closed one by one as the user would, as the
// lines the Linux build writes for them.
async function closeEveryDialog(page) {
  const lines = [];
  for (;;) {
    await settle(page);
    const shown = await dialogs(page);
    if (shown.length === 0) return lines;
    check(shown.length === 1, `${shown.length} dialogs at once`);
    const { caption, text, concerns } = shown[0];
    check(caption === 'quillmark', `the caption "${caption}"`);
    lines.push(concerns ? `${text} (${concerns})` : text);
    await page.click('dialog[open] button');
  }
}

test('damaged folders: one dialog per fault with the desktop\'s message; the page stays usable', async browser => {
  const cases = JSON.parse(fs.readFileSync(path.join(work, 'damaged.json'), 'utf8'));
  check(cases.length > 0, 'no damaged folder');
  for (const { name, lines } of cases) {
    // The start-up load, then "GO", as the Linux build's picture has them.
    const page = await openPage(browser);
    await openFolder(page, path.join(work, 'damaged', name));
    const shown = await closeEveryDialog(page);
    await page.click('#Button1');
    shown.push(...await closeEveryDialog(page));
    check(shown.join('\n') === lines.join('\n'), `${name}: the page showed\n${shown.join('\n')}\nnot\n${lines.join('\n')}`);
    // Still usable: the views go round, and the demo folder opens over it.
    await page.click('#Button2');
    check((await closeEveryDialog(page)).length === 0, `${name}: "Next View" brought up a dialog`);
    await openFolder(page, path.join(work, 'demo'));
    check((await closeEveryDialog(page)).length === 0, `${name}: the demo folder brought up a dialog`);
    await go(page, 0);
    check(await page.evaluate(() => Module._qm_row_count()) > 2, `${name}: the demo folder did not list`);
    check(page.errors.length === 0, `${name}: the page raised: ` + page.errors.join('; '));
    }
});

registerEnlargeTests(test);
registerPolishTests(test);
// The tests of the files beside this one, given its helpers.
const helpers = { test, check, waitFor, openPage, openFolder, settle, dialogs, closeDialog, go, gridPicture, work, pageFolder };
for (const file of ['./modder_test.mjs', './findable_test.mjs', './problems_test.mjs']) (await import(file)).default(helpers);

test('the page asks for nothing beyond its own files, and fits its budget', async () => {
  // The build lists the page's files; the page must have at least these.
  const listed = fs.readFileSync(path.join(pageFolder, 'page-files.txt'), 'utf8').split('\n').filter(Boolean);
  for (const file of ['index.html', 'page.js', 'style.css', 'codecs.js', 'quillmark.js']) check(listed.includes(file), `the page's file list lacks ${file}`);
  const own = new Set(listed.map(file => url.pathToFileURL(path.join(pageFolder, file)).href));
  const foreign = requests.filter(address => !own.has(address) && !address.startsWith('data:') && !address.startsWith('blob:'));
  check(foreign.length === 0, 'requests beyond the page: ' + foreign.slice(0, 5).join(', '));
  check(requests.length > 0, 'no request seen at all');
  const bytes = [...own].reduce((sum, address) => sum + fs.statSync(url.fileURLToPath(address)).size, 0);
  check(bytes <= 1.5 * 1024 * 1024, `the page is ${bytes} bytes`);
  console.log(`   the page: ${bytes} bytes`);
});

const only = process.env.QUILLMARK_WEB_TESTS;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--force-device-scale-factor=1', '--font-render-hinting=none'],
});
let failures = 0;
for (const { name, body } of tests) {
  if (only && !name.includes(only)) continue;
  const started = Date.now();
  try {
    let timer;
    const timeout = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('timed out')), 60000); });
    await Promise.race([body(browser), timeout]);
    clearTimeout(timer);
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}
await browser.close();
process.exit(failures === 0 ? 0 : 1);
