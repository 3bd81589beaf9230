// The page's enlarge view in headless Chromium: opened by the grid's keys
// and a double-click, its views pixel for pixel as quillmark-tool export
// draws them at the same scale, the zoom's keys, wheel and limits, the
// marked view kept in sight, Escape, a damaged icon's line and both
// colour schemes. page_test.mjs runs these with its own.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { check, go, openFolder, openPage, settle, view, work } from './page_test.mjs';

const tool = process.env.QUILLMARK_TOOL;

const isOpen = page => page.evaluate(() => document.querySelector('#enlarge')?.open === true);
const shown = page => page.evaluate(() => QuillmarkEnlarge.shown);
const iconOfRow = (page, row) => page.evaluate(row => {
  let at = Module._qm_cell_text(4, row);
  let text = '';
  while (HEAPU8[at] !== 0) text += String.fromCharCode(HEAPU8[at++]);
  return text;
}, row);

// The tool's picture of icon at scale (its animation with gif).
function exported(folder, icon, scale, gif = false) {
  const out = path.join(work, `export-${icon}-${scale}.${gif ? 'gif' : 'png'}`);
  if (!fs.existsSync(out)) {
    execFileSync(tool, ['export', ...(gif ? ['--gif'] : []), '--scale', String(scale),
      path.join(folder, 'vostrel.dat'), icon, out]);
  }
  return fs.readFileSync(out).toString('base64');
}

// Two pictures' pixels, each given as its file's bytes (base64): '' when
// equal, else where they differ. A GIF's frames one by one.
async function pictureDifference(page, one, other, type) {
  return page.evaluate(async ([one, other, type]) => {
    const frames = async base64 => {
      const data = Uint8Array.from(atob(base64), c => c.charCodeAt(0));
      const decoder = new ImageDecoder({ data, type, premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      await decoder.tracks.ready;
      const count = decoder.tracks.selectedTrack.frameCount;
      const all = [];
      for (let frameIndex = 0; frameIndex < count; ++frameIndex) {
        const { image } = await decoder.decode({ frameIndex });
        const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight).getContext('2d');
        canvas.drawImage(image, 0, 0);
        all.push({ width: image.displayWidth, height: image.displayHeight, duration: image.duration,
          pixels: canvas.getImageData(0, 0, image.displayWidth, image.displayHeight).data });
        image.close();
      }
      return all;
    };
    const [a, b] = [await frames(one), await frames(other)];
    if (a.length === 0 || a.length !== b.length) return `${a.length} frames, not ${b.length}`;
    for (let f = 0; f < a.length; ++f) {
      if (a[f].width !== b[f].width || a[f].height !== b[f].height || a[f].duration !== b[f].duration) {
        return `frame ${f}: ${a[f].width} x ${a[f].height} for ${a[f].duration}, not ${b[f].width} x ${b[f].height} for ${b[f].duration}`;
      }
      const at = a[f].pixels.findIndex((value, i) => value !== b[f].pixels[i]);
      if (at >= 0) return `frame ${f}, pixel ${at >> 2} differs`;
    }
    return '';
  }, [one, other, type]);
}

// A click on a save button: the download's name and bytes (base64).
async function download(page, button) {
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click(`#enlarge button:text-is("${button}")`)]);
  const file = await saved.path();
  return { name: saved.suggestedFilename(), bytes: fs.readFileSync(file).toString('base64') };
}

// Every view's cell in the page against the tool's picture of the nine
// side by side: '' when equal, else where they differ.
async function differenceFromExport(page, png) {
  return page.evaluate(async png => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const picture = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    picture.drawImage(bitmap, 0, 0);
    const want = picture.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.querySelector('#enlarge canvas');
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const { scale, places } = QuillmarkEnlarge.shown;
    const width = 94 * scale, height = 50 * scale;
    if (bitmap.width !== 9 * width || bitmap.height !== height) {
      return `the export is ${bitmap.width} x ${bitmap.height}, the views ${9 * width} x ${height}`;
    }
    for (let k = 0; k < 9; ++k) {
      const [left, top] = places[k];
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const a = 4 * (y * bitmap.width + k * width + x);
          const b = 4 * ((top + y) * canvas.width + left + x);
          for (let c = 0; c < 4; ++c) {
            if (want[a + c] !== got[b + c]) {
              return `view ${k + 1} at (${x}, ${y}): ${Array.from(got.slice(b, b + 4))}, not ${Array.from(want.slice(a, a + 4))}`;
            }
          }
        }
      }
    }
    return '';
  }, png);
}

// The views' area as the desktop lays it out: margins of 8, gaps of 8.
const contentSize = ({ columns, rows, scale }) =>
  [16 + columns * 94 * scale + (columns - 1) * 8, 16 + rows * 50 * scale + (rows - 1) * 8];

async function press(page, key) {
  await page.keyboard.press(key);
  await settle(page);
}

// Space on the current row, and on the rows below it until one's icon is in
// the archive (the demo leaves some out: their views say so); its icon.
async function openRowWithIcon(page) {
  for (let tries = 0; tries < 10; ++tries) {
    await press(page, 'Space');
    check(await isOpen(page), 'Space opened no enlarge view');
    const status = await page.textContent('#enlarge .status');
    const row = await page.evaluate(() => Module._qm_current_row());
    const icon = await iconOfRow(page, row);
    if (!status.startsWith('No entry ')) return icon;
    check(status === `No entry ${icon}.SHP in the archive.`, 'the status line: ' + status);
    await press(page, 'Escape');
    await press(page, 'ArrowDown');
  }
  throw new Error('no row of the first ten has its icon');
}

export default function registerEnlargeTests(test) {
  test('the enlarge view: opened from the grid, pixels as the tool exports them, zoom, Escape', async browser => {
    const page = await openPage(browser);
    const demo = path.join(work, 'demo');
    await openFolder(page, demo);
    await go(page, 0);
    await page.locator('#sg').focus();
    await press(page, '2');
    // Space in the grid opens the current row's icon.
    const icon = await openRowWithIcon(page);
    check(await page.evaluate(() => document.activeElement.classList.contains('views')), 'the views have no focus');
    const caption = await page.textContent('#enlarge-title');
    check(caption.startsWith(icon + ' \u2014 '), 'the caption ' + caption);
    let views = await shown(page);
    // The page's 900 x 600 holds the nine views at 2x in three rows.
    check(views.columns === 3 && views.rows === 3 && views.scale === 2, 'the layout ' + JSON.stringify(views));
    const canvasSize = () => page.$eval('#enlarge canvas', canvas => [canvas.width, canvas.height, canvas.getBoundingClientRect().width]);
    check(JSON.stringify(await canvasSize()) === JSON.stringify([...contentSize(views), contentSize(views)[0]]),
      'the views\' area ' + await canvasSize());
    check(await differenceFromExport(page, exported(demo, icon, 2)) === '', 'at 2x: ' + await differenceFromExport(page, exported(demo, icon, 2)));
    // The mark around view 2, in the accent colour.
    const markPixel = () => page.evaluate(() => {
      const { mark } = QuillmarkEnlarge.shown;
      const pixel = document.querySelector('#enlarge canvas').getContext('2d').getImageData(mark[0], mark[1], 1, 1).data;
      return Array.from(pixel.slice(0, 3));
    });
    check(views.mark[2] === 188 + 8 && JSON.stringify(await markPixel()) === '[0,120,215]', 'the mark ' + views.mark + ' ' + await markPixel());

    // Ctrl+minus down to 1x and no further; Ctrl+= and Ctrl+plus up to 8x.
    const scales = [];
    for (let i = 0; i < 3; ++i) {
      await press(page, 'Control+Minus');
      scales.push((await shown(page)).scale);
    }
    check(scales.join() === '1,1,1', 'Ctrl+minus: ' + scales);
    check(await differenceFromExport(page, exported(demo, icon, 1)) === '', 'at 1x: ' + await differenceFromExport(page, exported(demo, icon, 1)));
    scales.length = 0;
    for (let i = 0; i < 8; ++i) {
      await press(page, i % 2 === 0 ? 'Control+Equal' : 'Control+NumpadAdd');
      scales.push((await shown(page)).scale);
    }
    check(scales.join() === '2,3,4,5,6,7,8,8', 'Ctrl+plus: ' + scales);
    check(await page.evaluate(() => document.documentElement.clientWidth) === 900, 'the browser zoomed');
    check(await differenceFromExport(page, exported(demo, icon, 8)) === '', 'at 8x: ' + await differenceFromExport(page, exported(demo, icon, 8)));

    // Ctrl+wheel: a notch towards the user is a step down, away a step up.
    const box = await page.locator('#enlarge .views').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, 100);
    await settle(page);
    const afterDown = (await shown(page)).scale;
    await page.mouse.wheel(0, -100);
    await settle(page);
    await page.mouse.wheel(0, -100);
    await settle(page);
    await page.keyboard.up('Control');
    const afterUp = (await shown(page)).scale;
    check(afterDown === 7 && afterUp === 8, `Ctrl+wheel: ${afterDown}, ${afterUp}`);

    // A digit marks that view, the window's too, and brings it into sight.
    await page.locator('#enlarge .views').focus();
    await press(page, '9');
    views = await shown(page);
    check(await view(page) === 9, 'the window shows view ' + await view(page));
    const inSight = await page.$eval('#enlarge .views', (box, mark) =>
      mark[0] >= box.scrollLeft && mark[0] + mark[2] <= box.scrollLeft + box.clientWidth &&
      mark[1] >= box.scrollTop && mark[1] + mark[3] <= box.scrollTop + box.clientHeight, views.mark);
    check(inSight, 'view 9 is out of sight at ' + views.mark);
    check(views.mark[0] === 8 + 2 * (94 * 8 + 8) - 4 && views.mark[1] === 8 + 2 * (50 * 8 + 8) - 4,
      'the mark of view 9 at ' + views.mark);

    // The saves: downloads of what the tool exports at the shown scale.
    await press(page, 'Control+Minus');
    const saveScale = (await shown(page)).scale;
    const png = await download(page, 'Save as PNG');
    check(png.name === icon + '.png', 'the PNG is named ' + png.name);
    const pngDifference = await pictureDifference(page, png.bytes, exported(demo, icon, saveScale), 'image/png');
    check(pngDifference === '', 'the PNG download against the tool\'s export: ' + pngDifference);
    check(await page.textContent('#enlarge .status') === `Saved as ${icon}.png.`, 'the status after the save');
    const gif = await download(page, 'Save as GIF');
    check(gif.name === icon + '.gif', 'the GIF is named ' + gif.name);
    const gifDifference = await pictureDifference(page, gif.bytes, exported(demo, icon, saveScale, true), 'image/gif');
    check(gifDifference === '', 'the GIF download against the tool\'s export: ' + gifDifference);
    await page.locator('#enlarge .views').focus();

    // Escape closes it and gives the grid the focus.
    await press(page, 'Escape');
    check(!(await isOpen(page)), 'Escape left the view open');
    check(await page.evaluate(() => document.activeElement.id) === 'sg', 'the focus is on ' + await page.evaluate(() => document.activeElement.id));

    // A double-click on a row opens that row's, in the dark scheme too.
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.locator('#sg canvas').dblclick({ position: { x: 200, y: 3 * 51 + 20 } });
    await settle(page);
    check(await isOpen(page), 'a double-click opened no view');
    const clicked = await iconOfRow(page, await page.evaluate(() => Module._qm_current_row()));
    const face = await page.evaluate(() => Array.from(document.querySelector('#enlarge canvas').getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)));
    check(face.join() === '45,45,45', 'the dark face ' + face);
    check(await differenceFromExport(page, exported(demo, clicked, 2)) === '', 'dark, at 2x: ' + await differenceFromExport(page, exported(demo, clicked, 2)));
    await page.click('#enlarge .close');
    await settle(page);
    check(!(await isOpen(page)), 'the close button left the view open');
    await page.emulateMedia({ colorScheme: null });
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });

  test('the enlarge view of a damaged icon says what is damaged, as the desktop does', async browser => {
    const page = await openPage(browser);
    await openFolder(page, path.join(work, 'damaged-icons'));
    await go(page, 0);
    await page.locator('#sg').focus();
    const icon = await openRowWithIcon(page);
    const status = await page.textContent('#enlarge .status');
    check(status === `${icon}.SHP is damaged: frame count 3, not 9.`, 'the status line: ' + status);
    await press(page, 'Escape');
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });
}
