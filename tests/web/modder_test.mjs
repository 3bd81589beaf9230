// The modder's loop in the page: a row's icon exported as a sheet (its
// pixels the tool's export --sheet), the sheet edited here and dropped back
// onto its row, the grid drawing the change at once, and the packed archive
// downloaded: byte for byte what quillmark-tool pack writes for the same
// put; a sheet pack refuses gives one dialog with the tool's message. And
// the GIF library the page's GIF writer calls, read back by the browser.
// Registered by page_test.mjs, whose helpers it is given; QUILLMARK_TOOL
// and QUILLMARK_LINUX name the tool and the Linux build (page_tests.sh).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// The sheet with a block of pixels in frame 1 painted with index (after
// palette entry `entry`, when given, is made a colour of no palette index).
export const edited = (page, bytes, change) => page.evaluate(([contents, edit]) => {
  const picture = QuillmarkCodecs.decodePng(Uint8Array.from(contents), null);
  const pixels = picture.pixels;
  const palette = picture.palette.slice();
  if (edit.entry !== undefined) palette.set([1, 2, 3, 255], edit.entry * 4);
  // 'painted': an opaque palette colour the block does not have yet.
  let index = edit.index;
  for (let i = 1; index === 'painted' && i < palette.length / 4; ++i) {
    if (palette[i * 4 + 3] === 255 && i !== pixels[20 * picture.width + 30]) index = i;
  }
  for (let y = 20; y < 26; ++y) {
    for (let x = 30; x < 40; ++x) pixels[y * picture.width + x] = index;
  }
  // Its layout chunk kept: read back from the bytes as the program reads it.
  const text = new TextDecoder('latin1').decode(Uint8Array.from(contents));
  const at = text.indexOf('quillmark-sheet\0');
  const length = new DataView(Uint8Array.from(contents).buffer).getUint32(at - 8);
  const chunk = Uint8Array.from(contents).subarray(at + 16, at + length);
  const key = new TextEncoder().encode('quillmark-sheet');
  return Array.from(QuillmarkCodecs.encodePng(picture.width, picture.height, true, pixels, palette,
    [[key, chunk]], 1));
}, [Array.from(bytes), change]);

export default function register({ test, check, openPage, openFolder, settle, dialogs, closeDialog, go, gridPicture, work }) {
  const tool = process.env.QUILLMARK_TOOL;
  const linux = process.env.QUILLMARK_LINUX;
  const demo = path.join(work, 'demo');
  const rowHeight = 50 + 1; // the grid's rows and their line
  const classColumnMiddle = 30 + 1 + 60;

  // The row's text in a column, as the game's bytes.
  const cellText = (page, col, row) => page.evaluate(([c, r]) => {
    let at = Module._qm_cell_text(c, r);
    let text = '';
    while (HEAPU8[at] !== 0) text += String.fromCharCode(HEAPU8[at++]);
    return text;
  }, [col, row]);

  // The row clicked, made the current one.
  async function chooseRow(page, row) {
    await page.locator('#sg canvas').click({ position: { x: classColumnMiddle, y: row * rowHeight + rowHeight / 2 } });
    await settle(page);
    check(await page.evaluate(() => Module._qm_current_row()) === row, 'the click did not choose row ' + row);
    return row;
  }

  // What clicking a control downloads: its name and bytes.
  async function download(page, control) {
    const [file] = await Promise.all([page.waitForEvent('download'), page.click(control)]);
    const saved = path.join(work, 'download-' + file.suggestedFilename());
    await file.saveAs(saved);
    await settle(page);
    return { name: file.suggestedFilename(), bytes: fs.readFileSync(saved) };
  }

  // A file dropped onto a row of the grid, as the browser hands a drop over.
  async function dropOntoRow(page, row, name, bytes) {
    await page.evaluate(([fileName, contents, x, y]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(contents)], fileName, { type: 'image/png' }));
      const canvas = document.querySelector('#sg canvas');
      const box = canvas.getBoundingClientRect();
      canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true,
        clientX: box.left + x, clientY: box.top + y }));
    }, [name, Array.from(bytes), classColumnMiddle, row * rowHeight + rowHeight / 2]);
    await page.waitForTimeout(50); // the file is read before its event is queued
    await settle(page);
  }

  // A sheet decoded by the page's own PNG library: its size, indices,
  // palette and texts.
  const decoded = (page, bytes) => page.evaluate(contents => {
    const picture = QuillmarkCodecs.decodePng(Uint8Array.from(contents), null);
    return { width: picture.width, height: picture.height, indexed: picture.indexed,
      pixels: Array.from(picture.pixels), palette: Array.from(picture.palette) };
  }, Array.from(bytes));

  const iconPixels = (page, row) => page.evaluate(y => {
    const canvas = document.querySelector('#sg canvas');
    const context = canvas.getContext('2d');
    return Array.from(context.getImageData(30 + 121 + 135 + 127 + 57 + 5, y * 51, 94, 50).data);
  }, row);

  test('the modder\'s loop: a sheet exported, edited, dropped onto its row and packed as quillmark-tool packs it', async browser => {
    check(tool && fs.existsSync(tool), 'QUILLMARK_TOOL names no tool');
    const page = await openPage(browser);
    await openFolder(page, demo);
    await go(page, 0);
    const row = await chooseRow(page, 2);
    const icon = await cellText(page, 4, row);

    const sheet = await download(page, '#export-sheet');
    check(sheet.name === icon + '.png', 'the sheet is named ' + sheet.name);
    const toolSheet = path.join(work, 'tool-sheet.png');
    execFileSync(tool, ['export', '--sheet', path.join(demo, 'vostrel.dat'), icon, toolSheet]);
    const [ours, theirs] = [await decoded(page, sheet.bytes), await decoded(page, fs.readFileSync(toolSheet))];
    check(JSON.stringify(ours) === JSON.stringify(theirs), 'the page\'s sheet differs from the tool\'s in its pixels');
    check(sheet.bytes.includes(Buffer.from('quillmark-sheet\0')), 'the page\'s sheet has no layout chunk');

    const before = await iconPixels(page, row);
    const editedSheet = path.join(work, 'edited.png');
    fs.writeFileSync(editedSheet, Buffer.from(await edited(page, sheet.bytes, { index: 'painted' })));
    await dropOntoRow(page, row, 'edited.png', fs.readFileSync(editedSheet));
    check((await dialogs(page)).length === 0, 'the edited sheet brought up: ' + JSON.stringify(await dialogs(page)));
    const after = await iconPixels(page, row);
    check(JSON.stringify(before) !== JSON.stringify(after), 'the grid does not show the changed icon');

    const archive = await download(page, '#download-archive');
    check(archive.name === 'vostrel.dat', 'the archive is named ' + archive.name);
    const toolArchive = path.join(work, 'tool-packed.dat');
    execFileSync(tool, ['pack', path.join(demo, 'vostrel.dat'), '--put', `${icon}.SHP=${editedSheet}`, '-o', toolArchive],
      { stdio: 'pipe' });
    check(Buffer.compare(archive.bytes, fs.readFileSync(toolArchive)) === 0,
      `the page's archive (${archive.bytes.length} bytes) differs from quillmark-tool pack's (${fs.statSync(toolArchive).size})`);
    // The grid's icons against the Linux build's over the tool's archive
    // (page_tests.sh compares page-modded.png with linux-modded.png).
    const modded = path.join(work, 'modded');
    fs.cpSync(demo, modded, { recursive: true });
    fs.copyFileSync(toolArchive, path.join(modded, 'vostrel.dat'));
    execFileSync(linux, ['--screenshot', path.join(work, 'linux-modded.png'), '--sort', 'class', '--view', '1', modded],
      { stdio: 'pipe' });
    await gridPicture(page, path.join(work, 'page-modded.png'));
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });

  test('a sheet pack refuses, dropped or imported: one dialog with the tool\'s message; the grid keeps its icon', async browser => {
    const page = await openPage(browser);
    await openFolder(page, demo);
    await go(page, 0);
    const row = await chooseRow(page, 2);
    const icon = await cellText(page, 4, row);
    const sheet = await download(page, '#export-sheet');
    // Index 200 made a colour of no palette index, and painted.
    fs.writeFileSync(path.join(work, 'refused.png'), Buffer.from(await edited(page, sheet.bytes, { index: 200, entry: 200 })));
    const before = await iconPixels(page, row);
    await dropOntoRow(page, row, 'refused.png', fs.readFileSync(path.join(work, 'refused.png')));
    const shown = await dialogs(page);
    const run = spawnSync(tool, ['pack', path.join(demo, 'vostrel.dat'), '--put', `${icon}.SHP=refused.png`, '-o',
      path.join(work, 'refused.dat')], { cwd: work, encoding: 'utf8' });
    // The tool's line without its name and end, closed by a period as a box closes its text.
    const message = run.stderr.trim().replace(/^quillmark-tool pack: /, '').replace(/; nothing written\.$/, '.');
    check(run.status === 1, 'the tool did not refuse the sheet: ' + run.stderr);
    check(shown.length === 1, `${shown.length} dialogs: ` + JSON.stringify(shown));
    check(shown[0].text === message, `the dialog says "${shown[0].text}", the tool "${message}"`);
    await closeDialog(page);
    check((await dialogs(page)).length === 0, 'a second dialog came');
    // The same through "Import sheet…", for the current row.
    await page.setInputFiles('#import-sheet', path.join(work, 'refused.png'));
    await page.waitForTimeout(50); // the file is read before its event is queued
    await settle(page);
    const imported = await dialogs(page);
    check(imported.length === 1 && imported[0].text === message, '"Import sheet…" showed ' + JSON.stringify(imported));
    await closeDialog(page);
    check(JSON.stringify(before) === JSON.stringify(await iconPixels(page, row)), 'the refused sheet changed the icon');
    const archive = await download(page, '#download-archive');
    check(Buffer.compare(archive.bytes, fs.readFileSync(path.join(demo, 'vostrel.dat'))) === 0,
      'the refused sheet changed the archive');
  });

  test('the page\'s GIF library writes the frames, colours, delay, loop and transparency it is given', async browser => {
    const page = await openPage(browser);
    const result = await page.evaluate(async () => {
      const colours = new Uint8Array(256 * 3);
      for (let i = 0; i < 256; ++i) colours.set([i, 255 - i, (i * 7) & 255], i * 3);
      const frames = [Uint8Array.of(0, 1, 2, 5, 7, 200), Uint8Array.of(5, 5, 9, 10, 11, 12)];
      const gif = QuillmarkCodecs.encodeGif(3, 2, colours, 5, 5, 20, frames);
      const decoder = new ImageDecoder({ data: gif, type: 'image/gif' });
      await decoder.tracks.ready;
      const track = decoder.tracks.selectedTrack;
      const canvas = new OffscreenCanvas(3, 2);
      const context = canvas.getContext('2d', { willReadFrequently: true });
      const shown = [];
      let duration = 0;
      for (let k = 0; k < track.frameCount; ++k) {
        const { image } = await decoder.decode({ frameIndex: k });
        duration = image.duration;
        context.clearRect(0, 0, 3, 2);
        context.drawImage(image, 0, 0);
        image.close();
        shown.push(Array.from(context.getImageData(0, 0, 3, 2).data));
      }
      const expected = frames.map(frame => Array.from(frame).flatMap(index =>
        index === 5 ? [0, 0, 0, 0] : [colours[index * 3], colours[index * 3 + 1], colours[index * 3 + 2], 255]));
      return { count: track.frameCount, loop: track.repetitionCount, duration, background: gif[11],
        shown: shown.map(frame => frame.map((value, i) => (frame[i - (i % 4) + 3] === 0 ? 0 : value))), expected };
    });
    check(result.count === 2, `${result.count} frames`);
    check(result.loop === Infinity, 'it loops ' + result.loop + ' times');
    check(result.duration === 200000, 'each frame shows ' + result.duration + ' microseconds');
    check(result.background === 5, 'the background index is ' + result.background);
    check(JSON.stringify(result.shown) === JSON.stringify(result.expected), 'the frames show ' + JSON.stringify(result.shown));
  });
}
