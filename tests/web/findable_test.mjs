// What makes the page's features findable, as on the desktop: the grid's
// menu (right-click, the menu key, Shift+F10) with every entry's key and
// each entry running its key's command, the keys dialog (F1), Ctrl+A, the
// digits on a button, F5 and Ctrl+O kept from the browser, the where line,
// a problem's row chosen from the problems table, and a sheet dropped onto
// the open enlarge view. Registered by page_test.mjs, whose helpers it is
// given.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

import { edited } from './modder_test.mjs';

const readme = path.join(path.dirname(url.fileURLToPath(import.meta.url)), '..', '..', 'README.md');

// The menu's entries as the desktop's menu shows them: caption and key.
const menuEntries = [
  ['Enlarge', 'Space'], ['Copy', 'Ctrl+C'], ['Select all', 'Ctrl+A'], ['Find...', 'Ctrl+F'],
  ['Problems', 'Ctrl+P'], ['Open folder...', 'Ctrl+O'], ['Reload', 'F5'],
  ['Next View', ''], ['Previous View', ''], ['View', ''], ['Keys and About', 'F1'],
];

export default function register({ test, check, waitFor, openPage, openFolder, settle, dialogs, go, work }) {
  const demo = path.join(work, 'demo');
  const rowY = row => row * 51 + 25;
  // The tool's listing a line a row, as the grid numbers its rows; all of
  // it as Ctrl+C copies every row.
  const everyRow = () => fs.readFileSync(path.join(work, 'tool-class.tsv'), 'utf8');
  const toolLines = () => everyRow().split('\n');
  const view = page => page.evaluate(() => Module._qm_view());
  const currentRow = page => page.evaluate(() => Module._qm_current_row());
  const selectedRows = page => page.evaluate(() => Module.UTF8ToString(Module._qm_copied_rows()));
  const focused = page => page.evaluate(() => document.activeElement?.id || document.activeElement?.className || '');

  // The open menu's entries, the views' submenu's apart; null when none is open.
  const shownMenu = page => page.evaluate(() => {
    const menu = document.getElementById('grid-menu');
    if (!menu) return null;
    const entries = box => Array.from(box.children).filter(child => child.getAttribute('role') === 'menuitem')
      .map(item => [item.querySelector('.caption').textContent, item.querySelector('.key').textContent]);
    return { entries: entries(menu), views: entries(document.getElementById('grid-menu-views')),
      focused: document.activeElement?.querySelector?.('.caption')?.textContent || '' };
  });

  async function rightClick(page, row) {
    await page.locator('#sg canvas').click({ button: 'right', position: { x: 200, y: rowY(row) } });
    await settle(page);
  }

  // The menu's entry clicked by the mouse.
  async function chooseEntry(page, caption) {
    await page.locator('#grid-menu > [role=menuitem]', { hasText: caption }).first().click();
    await settle(page);
  }

  async function copied(page, press) {
    await page.evaluate(() => {
      window.copied = null;
      // What the page put there; null when it left the copy to the browser.
      window.addEventListener('copy', event => { window.copied = event.defaultPrevented ? event.clipboardData.getData('text/plain') : null; }, { once: true });
    });
    await press();
    await settle(page);
    return page.evaluate(() => window.copied);
  }

  test('the grid\'s menu: right-click, Menu and Shift+F10, the keys beside the entries, each entry its key\'s command', async browser => {
    const page = await openPage(browser);
    await openFolder(page, demo);
    await go(page, 0);
    const rows = toolLines();
    // Rows 1 to 3 selected; a right-click inside the selection keeps it.
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(1) } });
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(3) }, modifiers: ['Shift'] });
    await settle(page);
    await rightClick(page, 2);
    let menu = await shownMenu(page);
    check(menu !== null, 'a right-click brought up no menu');
    check(JSON.stringify(menu.entries) === JSON.stringify(menuEntries), 'the menu shows ' + JSON.stringify(menu.entries));
    const views = Array.from({ length: 9 }, (_, k) => [`View ${k + 1}`, String(k + 1)]);
    check(JSON.stringify(menu.views) === JSON.stringify(views), 'the views\' submenu shows ' + JSON.stringify(menu.views));
    check(menu.focused === 'Enlarge', 'the focus is on ' + menu.focused);
    check(await selectedRows(page) === rows.slice(1, 4).join('\n') + '\n', 'a right-click inside the selection changed it');
    const focusRing = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    check(focusRing !== 'none', 'the focused entry shows no focus');
    await page.keyboard.press('Escape');
    await settle(page);
    check(await shownMenu(page) === null && await focused(page) === 'sg', 'Escape left the menu up or the grid without the focus');

    // Outside the selection it moves there first; "Copy" by the keyboard
    // copies what Ctrl+C copies.
    await rightClick(page, 5);
    check(await currentRow(page) === 5, 'a right-click outside the selection did not move to its row');
    await page.keyboard.press('ArrowDown');
    const byMenu = await copied(page, () => page.keyboard.press('Enter'));
    const byKey = await copied(page, () => page.keyboard.press('Control+C'));
    check(byMenu === rows[5] + '\n', `"Copy" copied ${JSON.stringify(byMenu)}`);
    check(byMenu === byKey, 'the menu\'s copy differs from Ctrl+C\'s');

    // The menu key and Shift+F10 below the current cell (row 1, the class
    // column); the views' submenu by the keyboard.
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(1) } });
    await page.keyboard.press('ContextMenu');
    await settle(page);
    check(await shownMenu(page) !== null, 'the menu key brought up no menu');
    const place = await page.evaluate(() => {
      const menu = document.getElementById('grid-menu').getBoundingClientRect();
      const canvas = document.querySelector('#sg canvas').getBoundingClientRect();
      return [menu.left - canvas.left, menu.top - canvas.top];
    });
    check(place[1] === 2 * 51 - 1 && place[0] > 152 && place[0] < 152 + 135, 'the menu is not below the current cell: ' + place);
    for (const key of ['End', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(key);
    await settle(page);
    check(await view(page) === 4 && await shownMenu(page) === null, 'View 4 by the submenu showed view ' + await view(page));
    await page.keyboard.press('Shift+F10');
    await settle(page);
    check(await shownMenu(page) !== null, 'Shift+F10 brought up no menu');
    await chooseEntry(page, 'Select all');
    check(await selectedRows(page) === everyRow(), '"Select all" did not select every row');
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(2) } });
    await page.keyboard.press('Control+A');
    await settle(page);
    check(await selectedRows(page) === everyRow(), 'Ctrl+A did not select every row');

    // The others, each as its key does.
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(2) } });
    await rightClick(page, 2);
    await chooseEntry(page, 'Next View');
    check(await view(page) === 5, '"Next View" showed ' + await view(page));
    await rightClick(page, 2);
    await chooseEntry(page, 'Previous View');
    check(await view(page) === 4, '"Previous View" showed ' + await view(page));
    await rightClick(page, 2);
    await chooseEntry(page, 'Enlarge');
    check(await page.evaluate(() => document.getElementById('enlarge')?.open === true), '"Enlarge" opened no view');
    await page.keyboard.press('Escape');
    await settle(page);
    await rightClick(page, 2);
    await chooseEntry(page, 'Find...');
    check(await focused(page) === 'find', '"Find..." did not open the find field');
    await page.keyboard.press('Escape');
    await rightClick(page, 2);
    await chooseEntry(page, 'Problems');
    check(await page.evaluate(() => document.getElementById('problems')?.open === true), '"Problems" opened no table');
    await page.click('#problems button');
    await rightClick(page, 2);
    await chooseEntry(page, 'Keys and About');
    check(await page.evaluate(() => document.getElementById('keys')?.open === true), '"Keys and About" opened no keys window');
    await page.keyboard.press('Escape');
    await settle(page);
    // Reload and F5: the program's reload over the same files, not the browser's.
    await page.evaluate(() => { window.kept = true; });
    await rightClick(page, 2);
    await chooseEntry(page, 'Reload');
    await page.keyboard.press('F5');
    await settle(page);
    check(await page.evaluate(() => window.kept === true), 'F5 reloaded the page');
    await page.keyboard.press('Control+A');
    check(await selectedRows(page) === everyRow(), 'the reload did not list the folder again');
    check((await dialogs(page)).length === 0, 'the reload brought up a dialog');
    // Open folder and Ctrl+O: the page's folder input.
    const byEntry = async () => {
      await rightClick(page, 2);
      await chooseEntry(page, 'Open folder...');
    };
    for (const open of [byEntry, () => page.keyboard.press('Control+O')]) {
      await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(2) } });
      const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), open()]);
      check(await chooser.element().evaluate(input => input.id) === 'open-folder', 'the folder input was not asked');
    }
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });

  test('F1, the digits on a button, Ctrl+A in the find field, the where line, a problem\'s row', async browser => {
    const page = await openPage(browser);
    await openFolder(page, demo);
    const where = () => page.evaluate(() => [document.querySelector('#progBar .where')?.textContent || '', document.getElementById('progBar').title]);
    check((await where())[0] === '', 'the where line shows before "GO": ' + (await where())[0]);
    await go(page, 0);
    // The where line: the folder, its rows and the tool's errors and warnings.
    const rows = toolLines().filter(line => line !== '').length;
    // The check's lines begin with their level.
    const found = fs.readFileSync(path.join(work, 'tool-check.tsv'), 'utf8').split('\n').filter(line => line !== '');
    check(found.length > 0, 'the tool found no problem to count');
    const problems = found.filter(line => !line.startsWith('info\t')).length;
    const line = `/game: ${rows} rows, ${problems} problem${problems === 1 ? '' : 's'}`;
    const [text, tip] = await where();
    check(text === line, `the where line is "${text}", not "${line}"`);
    check(tip === line + ' \u2014 a click opens the problems', 'its tooltip is ' + tip);
    await page.click('#progBar');
    await settle(page);
    check(await page.evaluate(() => document.getElementById('problems')?.open === true), 'a click on the line opened no problems');
    // A double-click on a problem of an icon, or Enter on one, selects its row.
    const iconProblems = await page.evaluate(() => Array.from(document.querySelectorAll('#problems tbody tr'))
      .map((row, at) => [at, row.cells[4].textContent, row.cells[2].textContent]).filter(([, icon, slot]) => icon !== '' && slot !== ''));
    check(iconProblems.length >= 2, 'the table has too few problems of an icon');
    const rowIcon = () => page.evaluate(() => Module.UTF8ToString(Module._qm_cell_text(4, Module._qm_current_row())));
    const [first, second] = [iconProblems[0], iconProblems[iconProblems.length - 1]];
    await page.locator('#problems tbody tr').nth(first[0]).dblclick();
    await settle(page);
    check(await rowIcon() === first[1], `a double-click on a problem of ${first[1]} selected a row of ${await rowIcon()}`);
    await page.locator('#problems tbody tr').nth(second[0]).focus();
    await page.keyboard.press('Enter');
    await settle(page);
    check(await rowIcon() === second[1], `Enter on a problem of ${second[1]} selected a row of ${await rowIcon()}`);
    await page.click('#problems button');

    // F1: the README's keys rows, the version and the licence; Escape closes.
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(1) } });
    await page.keyboard.press('F1');
    await settle(page);
    const shown = await page.evaluate(() => {
      const box = document.getElementById('keys');
      return box && { open: box.open, caption: box.querySelector('.caption').textContent,
        head: Array.from(box.querySelectorAll('th')).map(cell => cell.textContent),
        rows: Array.from(box.querySelectorAll('tbody tr')).map(row => Array.from(row.cells).map(cell => cell.textContent)),
        about: box.querySelector('.about').textContent };
    });
    check(shown && shown.open, 'F1 opened no keys window');
    check(shown.caption === 'Quillmark keys and about', 'its caption is ' + shown.caption);
    check(JSON.stringify(shown.head) === '["Key or gesture","What it does"]', 'its columns are ' + shown.head);
    const readmeText = fs.readFileSync(readme, 'utf8');
    const table = readmeText.slice(readmeText.indexOf('| Key or gesture | What it does |')).split('\n\n')[0].split('\n').slice(2)
      .map(row => row.replace(/^\| | \|$/g, '').replaceAll('`', '').split(' | '));
    check(table.length > 10 && JSON.stringify(shown.rows) === JSON.stringify(table), 'the keys window\'s rows are not the README\'s');
    check(/^Quillmark.* \d+\.\d+\nProprietary software; all rights reserved by the Quillmark authors\.$/.test(shown.about),
      'its about lines are ' + JSON.stringify(shown.about));
    await page.keyboard.press('Escape');
    await settle(page);
    check(await page.evaluate(() => document.getElementById('keys') === null), 'Escape left the keys window up');
    check(await focused(page) === 'sg', 'the grid has not the focus after the keys window');

    // The digits on "GO" and "Next View" show a view; "GO" is not pressed.
    const listed = await selectedRows(page);
    await page.focus('#Button1');
    await page.keyboard.press('4');
    await settle(page);
    check(await view(page) === 4, 'a digit on "GO" showed view ' + await view(page));
    await page.focus('#Button2');
    await page.keyboard.press('Numpad7');
    await settle(page);
    check(await view(page) === 7, 'a keypad digit on "Next View" showed view ' + await view(page));
    check(await selectedRows(page) === listed, 'a digit on a button changed the grid');

    // In the find field Ctrl+A selects its text, not the rows.
    await page.keyboard.press('Control+F');
    await page.keyboard.type('zz');
    await settle(page);
    const rowsFound = await selectedRows(page);
    await page.keyboard.press('Control+A');
    await settle(page);
    const field = await page.evaluate(() => {
      const input = document.getElementById('find');
      return [input.selectionStart, input.selectionEnd, input.value.length];
    });
    check(field[0] === 0 && field[1] === field[2] && field[2] === 2, 'Ctrl+A in the find field selected ' + field);
    check(await selectedRows(page) === rowsFound, 'Ctrl+A in the find field selected rows');
    // Ctrl+C there: the field's selected text, or else the rows found.
    const fieldCopy = await copied(page, () => page.keyboard.press('Control+C'));
    check(fieldCopy === null, 'Ctrl+C of the field\'s text copied ' + JSON.stringify(fieldCopy));
    await page.keyboard.press('End');
    const foundCopy = await copied(page, () => page.keyboard.press('Control+C'));
    check(foundCopy === rowsFound && foundCopy !== '', 'Ctrl+C in the field with nothing selected copied ' + JSON.stringify(foundCopy));
    await page.keyboard.press('Escape');
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });

  test('the where line is plain during "GO"; keys pressed meanwhile run between rows', async browser => {
    const page = await openPage(browser);
    await openFolder(page, path.join(work, 'large'));
    await go(page, 0);
    const whereLine = () => page.evaluate(() => document.querySelector('#progBar .where').textContent);
    const listed = `/game: ${await page.evaluate(() => Module._qm_row_count())} rows, `;
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(1) } });
    await page.keyboard.press('Control+A');
    await settle(page);
    const allRows = await page.evaluate(() => Module.UTF8ToString(Module._qm_copied_rows()));
    check(allRows.split('\n').length > 3000, 'Ctrl+A selected ' + allRows.split('\n').length + ' lines');
    check((await whereLine()).startsWith(listed), 'the where line after "GO" is ' + await whereLine());
    // Every text the line shows from the click on "GO" to the build's end.
    const shown = await page.evaluate(() => new Promise(resolve => {
      const line = document.querySelector('#progBar .where');
      const texts = [];
      const watch = new MutationObserver(() => texts.push(line.textContent));
      watch.observe(line, { childList: true, characterData: true, subtree: true });
      document.getElementById('Button1').click();
      // Ctrl+A pressed again and again meanwhile: the keys table is asked
      // while the build sleeps, and the selection runs between rows.
      let pressed = 0;
      const press = () => {
        document.getElementById('sg').dispatchEvent(new KeyboardEvent('keydown', { key: 'a', code: 'KeyA', ctrlKey: true, bubbles: true, cancelable: true }));
        ++pressed;
      };
      // Pressed from a message loop of its own, not a timer: timers wait 4 ms
      // once nested, and on a fast machine the build ends within a few.
      const channel = new MessageChannel();
      const ended = () => {
        if (QuillmarkPage.busy()) {
          press();
          return channel.port2.postMessage(0);
        }
        watch.disconnect();
        channel.port1.close();
        resolve({ texts, pressed });
      };
      channel.port1.onmessage = ended;
      ended();
    }));
    const { texts, pressed } = shown;
    check(texts.length === 2 && texts[0] === '' && texts[1].startsWith(listed), 'from "GO" to its end the line showed ' + JSON.stringify(texts));
    check(pressed > 1, 'the build ended before a key was pressed');
    const afterGo = await page.evaluate(() => Module.UTF8ToString(Module._qm_copied_rows()));
    check(afterGo === allRows, 'the listing made while keys were pressed differs from the one before');
  });

  test('a sheet dropped onto the open enlarge view is imported into the icon it shows, also after "GO" reordered the rows; the view shows it', async browser => {
    const tool = process.env.QUILLMARK_TOOL;
    const page = await openPage(browser);
    await openFolder(page, demo);
    await go(page, 0);
    const row = 2;
    await page.locator('#sg canvas').click({ position: { x: 200, y: rowY(row) } });
    const icon = await page.evaluate(r => Module.UTF8ToString(Module._qm_cell_text(4, r)), row);
    const sheet = path.join(work, 'findable-sheet.png');
    execFileSync(tool, ['export', '--sheet', path.join(demo, 'vostrel.dat'), icon, sheet]);
    const editedSheet = path.join(work, 'findable-edited.png');
    fs.writeFileSync(editedSheet, Buffer.from(await edited(page, fs.readFileSync(sheet), { index: 'painted' })));

    await page.keyboard.press('Space');
    await settle(page);
    // The view's pixels, as a digest.
    const viewPixels = () => page.evaluate(async () => {
      const canvas = document.querySelector('#enlarge canvas');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', pixels));
      return `${canvas.width}x${canvas.height} ` + Array.from(digest, byte => byte.toString(16)).join('');
    });
    const before = await viewPixels();
    // Another row made current under the view: the drop goes to the view's row.
    await page.evaluate(() => QuillmarkPage.post(7, 1, 0, 0)); // the grid's key down (page_events.h)
    await settle(page);
    // And "GO" in the other order under the view (the desktop's enlarge
    // windows leave the main window free): the row it came from now holds
    // another unit, and the drop still goes to the icon the view shows.
    await page.evaluate(() => { QuillmarkPage.post(3, 1, 0, 0); QuillmarkPage.post(1, 0, 0, 0); }); // sorting, "GO"
    await settle(page);
    await waitFor(page, () => !QuillmarkPage.busy());
    const moved = await page.evaluate(r => Module.UTF8ToString(Module._qm_cell_text(4, r)), row);
    check(moved !== icon, `row ${row} still holds ${icon} after "GO" in the other order`);
    await page.evaluate(([contents]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(contents)], 'edited.png', { type: 'image/png' }));
      document.querySelector('#enlarge canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [Array.from(fs.readFileSync(editedSheet))]);
    await page.waitForTimeout(50); // the file is read before its event is queued
    await settle(page);
    const boxes = () => page.$$eval('dialog[open][role=alertdialog] .text', lines => lines.map(line => line.textContent));
    check((await boxes()).length === 0, 'the drop brought up: ' + JSON.stringify(await boxes()));
    check(await page.evaluate(() => document.getElementById('enlarge').open), 'the drop closed the view');
    const after = await viewPixels();
    check(after.split(' ')[0] === before.split(' ')[0] && after !== before, 'the view does not show the imported sheet');

    await page.keyboard.press('Escape');
    await settle(page);
    const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download-archive')]);
    const saved = path.join(work, 'findable-packed.dat');
    await file.saveAs(saved);
    const toolArchive = path.join(work, 'findable-tool-packed.dat');
    execFileSync(tool, ['pack', path.join(demo, 'vostrel.dat'), '--put', `${icon}.SHP=${editedSheet}`, '-o', toolArchive], { stdio: 'pipe' });
    check(Buffer.compare(fs.readFileSync(saved), fs.readFileSync(toolArchive)) === 0, 'the archive differs from quillmark-tool pack\'s for that row\'s icon');
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });
}
