// The page on high-resolution screens and zoomed, Ctrl+C of a row with its
// icon, a drag over rows and the dark colour scheme. page_test.mjs runs
// these with its own.
import fs from 'node:fs';
import path from 'node:path';

import { check, go, openFolder, openPage, pageUrl, settle, waitFor, work } from './page_test.mjs';

// The grid's columns and rows in page pixels (listing/grid_layout.h), one
// line between cells.
const columnWidths = [30, 121, 135, 127, 57, 94];
const columnLeft = col => columnWidths.slice(0, col).reduce((sum, width) => sum + width + 1, 0);
const rowTop = row => row * 51;
const iconColumn = 5;
const silver = [192, 192, 192];

export default function registerPolishTests(test) {
  // A page of its own in a context of its own (a screen's density, a
  // colour scheme, the clipboard's permissions).
  async function openPageIn(browser, options) {
    const context = await browser.newContext({ viewport: { width: 900, height: 600 }, ...options });
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', error => page.errors.push(String(error)));
    await page.goto(pageUrl);
    await waitFor(page, () => document.querySelector('#sg canvas')?.width > 0);
    return { context, page };
  }

  // The grid canvas's stored pixels (its device pixels) in a rectangle, RGBA.
  async function canvasPixels(page, left, top, width, height) {
    const base64 = await page.evaluate(([x, y, w, h]) => {
      const data = document.querySelector('#sg canvas').getContext('2d').getImageData(x, y, w, h).data;
      let bytes = '';
      for (let at = 0; at < data.length; ++at) bytes += String.fromCharCode(data[at]);
      return btoa(bytes);
    }, [left, top, width, height]);
    const bytes = Buffer.from(base64, 'base64');
    return { width, height, at: (x, y) => Array.from(bytes.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)) };
  }

  const sameColour = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
  const luma = c => 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  const iconCell = (page, row) => canvasPixels(page, columnLeft(iconColumn), rowTop(row), 94, 50);
  const toolLines = () => fs.readFileSync(path.join(work, 'tool-class.tsv'), 'utf8').split('\n');

  test('high resolution and zoom: the grid at the device\'s pixels, icons in whole blocks, text finer than a page pixel', async browser => {
    const one = await openPage(browser);
    await openFolder(one, path.join(work, 'demo'));
    await go(one, 0);
    // Rows with icons (a missing icon's cross reaches past its cell).
    const rows = [];
    const plain = [];
    for (let row = 0; row < 9 && rows.length < 4; ++row) {
      const cell = await iconCell(one, row);
      let drawn = false;
      for (let y = 0; y < 50; ++y) for (let x = 0; x < 94; ++x) drawn ||= !sameColour(cell.at(x, y), silver) && !sameColour(cell.at(x, y), [255, 0, 0]);
      if (drawn) {
        rows.push(row);
        plain.push(cell);
      }
    }
    check(rows.length === 4, 'rows with icons: ' + rows);
    // 2: a high-resolution screen; 1.5 and 0.8: a page zoomed to 150 % and
    // 80 % (the devicePixelRatio the browser's zoom gives).
    for (const ratio of [2, 1.5, 0.8]) {
      const { context, page } = await openPageIn(browser, { deviceScaleFactor: ratio });
      await openFolder(page, path.join(work, 'demo'));
      await go(page, 0);
      // The browser keeps the ratio as a 32-bit float: 0.800000011920929.
      const shownRatio = await page.evaluate(() => window.devicePixelRatio);
      check(Math.abs(shownRatio - ratio) < 1e-6, `the page's ratio is ${shownRatio}, not ${ratio}`);
      const [width, height, cssWidth, cssHeight] = await page.$eval('#sg canvas', canvas =>
        [canvas.width, canvas.height, canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height]);
      check(cssWidth > 500 && width === Math.round(cssWidth * shownRatio) && height === Math.round(cssHeight * shownRatio),
        `at ${ratio} the canvas stores ${width} x ${height} pixels for ${cssWidth} x ${cssHeight}`);
      const edge = v => Math.floor(v * shownRatio + 0.5);
      const block = Math.max(1, Math.floor(ratio));
      for (const [index, row] of rows.entries()) {
        // The cell on the device; the ratio-1 cell in its middle, each
        // pixel a block x block square; silver around it.
        const left = edge(columnLeft(iconColumn)), right = edge(columnLeft(iconColumn) + 94);
        const top = edge(rowTop(row)), bottom = edge(rowTop(row) + 50);
        const cell = await canvasPixels(page, left, top, right - left, bottom - top);
        const offsetX = Math.max(0, Math.floor((right - left - 94 * block) / 2));
        const offsetY = Math.max(0, Math.floor((bottom - top - 50 * block) / 2));
        let icon = 0;
        for (let y = 0; y < cell.height; ++y) {
          for (let x = 0; x < cell.width; ++x) {
            const px = Math.floor((x - offsetX) / block), py = Math.floor((y - offsetY) / block);
            const inside = x >= offsetX && y >= offsetY && px < 94 && py < 50;
            const wanted = inside ? plain[index].at(px, py) : silver;
            check(sameColour(cell.at(x, y), wanted), `at ${ratio}, row ${row}: device pixel ${x},${y} of the icon cell is ${cell.at(x, y)}, not ${wanted}`);
            if (inside && !sameColour(wanted, silver)) ++icon;
          }
        }
        check(icon > 100, `at ${ratio}, row ${row}: only ${icon} icon pixels`);
        // Zoomed out, the icon is cut at its cell: beyond it only the line
        // and the grid's background.
        const beyond = await canvasPixels(page, right, top, 12, bottom - top);
        for (let y = 0; y < beyond.height; ++y) {
          for (let x = 0; x < beyond.width; ++x) {
            check(sameColour(beyond.at(x, y), [160, 160, 160]) || sameColour(beyond.at(x, y), [255, 255, 255]),
              `at ${ratio}, row ${row}: ${beyond.at(x, y)} beyond the icon cell`);
          }
        }
      }
      if (ratio === 2) {
        // The unit names and classes: a page pixel of text is no plain
        // 2 x 2 block, as it would be were the page's picture scaled up.
        let finer = 0;
        for (const row of rows) {
          for (const col of [1, 3]) {
            const cells = await canvasPixels(page, 2 * columnLeft(col), 2 * rowTop(row), 2 * columnWidths[col], 2 * 50);
            for (let y = 0; y < cells.height; y += 2) {
              for (let x = 0; x < cells.width; x += 2) {
                const corner = cells.at(x, y);
                if (![[1, 0], [0, 1], [1, 1]].every(([dx, dy]) => sameColour(cells.at(x + dx, y + dy), corner))) ++finer;
              }
            }
          }
        }
        check(finer > 200, `only ${finer} page pixels of text show detail finer than a page pixel`);
      }
      check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
      await context.close();
    }
  });

  test('Ctrl+C of one row puts its icon in the shown view beside the text; of several rows, text alone', async browser => {
    const { context, page } = await openPageIn(browser, { permissions: ['clipboard-read', 'clipboard-write'] });
    await openFolder(page, path.join(work, 'demo'));
    await go(page, 0);
    await page.locator('#sg').focus();
    await page.keyboard.press('3');
    const canvas = page.locator('#sg canvas');
    await canvas.click({ position: { x: 50, y: rowTop(2) + 20 } });
    await settle(page);
    // A read the page's own write overtakes fails: read again.
    const readClipboard = () => page.evaluate(async () => {
      try {
        const item = (await navigator.clipboard.read())[0];
        const copied = { types: [...item.types], text: await (await item.getType('text/plain')).text() };
        if (item.types.includes('image/png')) {
          const bitmap = await createImageBitmap(await item.getType('image/png'));
          const picture = document.createElement('canvas');
          picture.width = bitmap.width;
          picture.height = bitmap.height;
          const drawn = picture.getContext('2d');
          drawn.drawImage(bitmap, 0, 0);
          copied.size = [bitmap.width, bitmap.height];
          copied.pixels = Array.from(drawn.getImageData(0, 0, bitmap.width, bitmap.height).data);
        }
        return copied;
      } catch (error) {
        return { types: [], text: '', error: String(error) };
      }
    });
    const readUntil = async wanted => {
      const until = Date.now() + 10000;
      let copied = await readClipboard();
      while (!wanted(copied) && Date.now() < until) {
        await new Promise(resolve => setTimeout(resolve, 50));
        copied = await readClipboard();
      }
      return copied;
    };
    await page.keyboard.press('Control+C');
    let copied = await readUntil(copy => copy.types.includes('image/png'));
    const lines = toolLines();
    check(copied.text === lines[2] + '\n', `the copied text\n${copied.text}\nnot\n${lines[2]}`);
    check(copied.types.includes('image/png'), 'no picture beside the text: ' + copied.types);
    check(copied.size.join() === '94,50', 'the picture is ' + copied.size);
    // The icon cell as the grid shows it in view 3, pixel for pixel.
    const shown = await iconCell(page, 2);
    let same = 0;
    for (let y = 0; y < 50; ++y) {
      for (let x = 0; x < 94; ++x) {
        const at = (y * 94 + x) * 4;
        const pixel = copied.pixels.slice(at, at + 3);
        check(sameColour(pixel, shown.at(x, y)) && copied.pixels[at + 3] === 255, `picture pixel ${x},${y} is ${pixel}, the grid's ${shown.at(x, y)}`);
        if (!sameColour(pixel, silver)) ++same;
      }
    }
    check(same > 100, 'the picture holds only ' + same + ' icon pixels');
    await canvas.click({ position: { x: 200, y: rowTop(4) + 20 }, modifiers: ['Shift'] });
    await settle(page);
    await page.keyboard.press('Control+C');
    await settle(page);
    copied = await readUntil(copy => copy.types.length > 0);
    check(copied.types.join() === 'text/plain', 'several rows copied ' + copied.types);
    check(copied.text === lines.slice(2, 5).join('\n') + '\n', `the copied rows\n${copied.text}`);
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
    await context.close();
  });

  test('a drag over rows selects them', async browser => {
    const page = await openPage(browser);
    await openFolder(page, path.join(work, 'demo'));
    await go(page, 0);
    const box = await page.locator('#sg canvas').boundingBox();
    await page.mouse.move(box.x + 60, box.y + rowTop(1) + 20);
    await page.mouse.down();
    for (const row of [2, 3, 4]) await page.mouse.move(box.x + 150, box.y + rowTop(row) + 25, { steps: 3 });
    await page.mouse.up();
    await settle(page);
    await page.evaluate(() => document.addEventListener('copy', event => { window.copied = event.clipboardData.getData('text/plain'); }));
    await page.keyboard.press('Control+C');
    const copied = await page.evaluate(() => window.copied);
    const wanted = toolLines().slice(1, 5).join('\n') + '\n';
    check(copied === wanted, `the dragged rows copied\n${copied}\nnot\n${wanted}`);
    // The cells dragged over are drawn selected, those beside them not.
    for (const [col, row, wanted] of [[1, 2, [0, 120, 215]], [1, 3, [0, 120, 215]], [2, 3, [255, 255, 255]], [1, 5, [255, 255, 255]]]) {
      const cell = await canvasPixels(page, columnLeft(col), rowTop(row), columnWidths[col], 50);
      check(sameColour(cell.at(columnWidths[col] - 4, 45), wanted), `the cell ${col},${row} is drawn ${cell.at(columnWidths[col] - 4, 45)}, not ${wanted}`);
    }
  });

  test('the dark colour scheme: the page and the grid follow it, texts readable, icons as in the light one', async browser => {
    const light = await openPage(browser);
    await openFolder(light, path.join(work, 'demo'));
    await go(light, 0);
    const lightIcon = await iconCell(light, 3);
    const { context, page } = await openPageIn(browser, { colorScheme: 'dark' });
    await openFolder(page, path.join(work, 'demo'));
    await go(page, 0);
    const colour = text => text.match(/\d+/g).slice(0, 3).map(Number);
    const pageColours = await page.evaluate(() => [getComputedStyle(document.body).backgroundColor,
      getComputedStyle(document.body).color, getComputedStyle(document.getElementById('Button1')).color]);
    check(luma(colour(pageColours[0])) < 80 && luma(colour(pageColours[1])) > 180 && luma(colour(pageColours[2])) > 180,
      'the page\'s colours in the dark scheme: ' + pageColours.join(', '));
    // An unselected row: the dark window colour, its texts light on it.
    for (const col of [1, 2, 3]) {
      const cell = await canvasPixels(page, columnLeft(col), rowTop(3), columnWidths[col], 50);
      check(sameColour(cell.at(columnWidths[col] - 2, 47), [0x1e, 0x1e, 0x1e]), `column ${col}: the cell is ${cell.at(columnWidths[col] - 2, 47)}`);
      let lightest = 0;
      for (let y = 0; y < 20; ++y) for (let x = 0; x < columnWidths[col]; ++x) lightest = Math.max(lightest, luma(cell.at(x, y)));
      check(lightest > 200, `column ${col}: the text's lightest pixel has luma ${lightest}`);
    }
    // The selected cell: the dark highlight, white text.
    await page.locator('#sg canvas').click({ position: { x: columnLeft(3) + 20, y: rowTop(1) + 20 } });
    await settle(page);
    const selected = await canvasPixels(page, columnLeft(3), rowTop(1), columnWidths[3], 50);
    check(sameColour(selected.at(columnWidths[3] - 4, 45), [0x26, 0x4f, 0x78]), 'the selected cell is ' + selected.at(columnWidths[3] - 4, 45));
    let bright = 0;
    for (let y = 0; y < 20; ++y) for (let x = 0; x < columnWidths[3]; ++x) if (luma(selected.at(x, y)) > 180) ++bright;
    check(bright > 20, `the selected cell's text has ${bright} light pixels`);
    const darkIcon = await iconCell(page, 3);
    for (let y = 0; y < 50; ++y) {
      for (let x = 0; x < 94; ++x) {
        check(sameColour(darkIcon.at(x, y), lightIcon.at(x, y)), `icon pixel ${x},${y} differs in the dark scheme`);
      }
    }
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
    await context.close();
  });
}
