// The page's half of the browser shell: it makes the elements the program
// asks for, queues what the user does as events the program takes one at a
// time (page_events.h), and writes the files the user gives into the
// program's in-memory file system. It decides nothing the desktop windows
// decide: every rule is the program's.
'use strict';

const QuillmarkPage = (() => {
  // Event kinds, as page_events.h numbers them.
  const Go = 1, NextView = 2, SortChosen = 3, Paint = 4, GridPress = 5, GridDrag = 6,
    GridKeyEvent = 7, GridScroll = 8, Resize = 9, OpenFolder = 10, DialogClosed = 11, ViewKey = 12, Find = 13, ShowProblems = 14, GridHover = 15;
  // The modder's loop's events (page_events.h).
  const ExportSheet = 50, ImportSheet = 51, DownloadArchive = 52;
  // The grid's keys, in the order of listing/grid_model.h's GridKey.
  const gridKeys = { ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3, PageUp: 4,
    PageDown: 5, Home: 6, End: 7 };
  const gameFiles = ['equip97.eqp', 'equip97.txt', 'gui97.txt', 'vostrel.dat'];

  const queue = [];
  let ready = false;
  let running = false;
  let waiter = null;
  let text = ''; // what came with the event being run
  let findField = null;
  const controls = new Map();
  let grid = null, gridCanvas = null, gridExtent = null, progressFill = null, progressBox = null;
  let paintRequested = false;
  let copyAsked = false; // the program's copy (the grid's menu) runs in its own event
  const dialogs = new Map();
  let nextDialog = 1;
  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => {
    const resume = yielded;
    yielded = null;
    if (resume) resume();
  };
  const client = document.getElementById('client');
  // For measuring texts in the page's font.
  const textContext = document.createElement('canvas').getContext('2d');
  let textFont = null;
  let ascent = null;
  const pageFont = () => textFont || (textFont = getComputedStyle(document.documentElement).font);
  // The font's ascent in page pixels: a text's baseline lies this far below
  // its top-left corner.
  function textAscent() {
    if (ascent === null) {
      textContext.font = pageFont();
      ascent = Math.round(textContext.measureText('Hg').fontBoundingBoxAscent);
    }
    return ascent;
  }

  function post(kind, a, b, c, words) {
    queue.push([kind, a | 0, b | 0, c | 0, words || '']);
    if (waiter) {
      const wake = waiter;
      waiter = null;
      wake();
    }
    if (ready && !running) Module._qm_run_events();
  }

  function cssColor(color) {
    return 'rgb(' + (color & 255) + ',' + ((color >> 8) & 255) + ',' + ((color >> 16) & 255) + ')';
  }

  function anyDialogOpen() {
    return dialogs.size > 0;
  }

  function cellPoint(event) {
    const box = gridCanvas.getBoundingClientRect();
    return [Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top)];
  }

  function makeGrid(element) {
    element.className = 'grid';
    element.tabIndex = 0;
    gridCanvas = document.createElement('canvas');
    gridCanvas.width = 0;
    gridCanvas.height = 0;
    gridExtent = document.createElement('div');
    gridExtent.className = 'extent';
    element.append(gridCanvas, gridExtent);
    grid = element;
    element.addEventListener('scroll', () => post(GridScroll, element.scrollTop, element.scrollLeft));
    gridCanvas.addEventListener('mousedown', event => {
      if (event.button !== 0) return;
      element.focus();
      const [x, y] = cellPoint(event);
      post(GridPress, x, y, event.shiftKey ? 1 : 0);
      event.preventDefault();
    });
    gridCanvas.addEventListener('mousemove', event => {
      const [x, y] = cellPoint(event);
      post((event.buttons & 1) === 0 ? GridHover : GridDrag, x, y);
    });
    element.addEventListener('focus', () => page.invalidateGrid());
    element.addEventListener('blur', () => page.invalidateGrid());
    element.addEventListener('keydown', event => {
      if (anyDialogOpen() || event.altKey || event.metaKey) return;
      if (event.key in gridKeys) {
        post(GridKeyEvent, gridKeys[event.key], event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0);
        event.preventDefault();
      } else if (event.key === ' ') {
        event.preventDefault(); // the box's own scrolling would move the rows
      } else if (/^Digit[1-9]$/.test(event.code) || /^Numpad[1-9]$/.test(event.code)) {
        if (!event.ctrlKey && !event.shiftKey) {
          post(ViewKey, Number(event.code.slice(-1)));
          event.preventDefault();
        }
      }
    });
  }

  // Reads the game's files among those given (names in any case; from a
  // folder, only those right in it) and hands the folder to the program.
  async function openFiles(files, folderName) {
    const wanted = files.filter(entry => gameFiles.includes(entry.name.toLowerCase()));
    const contents = await Promise.all(wanted.map(entry => entry.file.arrayBuffer()));
    const folder = '/' + (folderName || 'game');
    const FS = Module.FS;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    // A file the program holds open keeps its bytes when its name goes.
    for (const name of FS.readdir(folder)) {
      if (name !== '.' && name !== '..') FS.unlink(folder + '/' + name);
    }
    wanted.forEach((entry, i) => FS.writeFile(folder + '/' + entry.name, new Uint8Array(contents[i])));
    post(OpenFolder, 0, 0, 0, folder);
  }

  function fromInput(input) {
    const picked = Array.from(input.files);
    let folderName = '';
    const files = [];
    for (const file of picked) {
      const parts = (file.webkitRelativePath || file.name).split('/');
      if (parts.length > 2) continue; // in a folder inside the folder
      if (parts.length === 2) folderName = parts[0];
      files.push({ name: file.name, file });
    }
    input.value = '';
    return openFiles(files, folderName);
  }

  function entryFile(entry) {
    return new Promise((resolve, reject) => entry.file(resolve, reject));
  }

  async function folderEntries(directory) {
    const reader = directory.createReader();
    const all = [];
    for (;;) {
      const some = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (some.length === 0) return all;
      all.push(...some);
    }
  }

  async function fromDrop(transfer) {
    const entries = Array.from(transfer.items || [])
      .map(item => item.webkitGetAsEntry && item.webkitGetAsEntry())
      .filter(Boolean);
    const folder = entries.find(entry => entry.isDirectory);
    if (folder) {
      const inside = (await folderEntries(folder)).filter(entry => entry.isFile);
      const files = await Promise.all(inside.map(async entry => ({ name: entry.name, file: await entryFile(entry) })));
      return openFiles(files, folder.name);
    }
    const files = Array.from(transfer.files || []).map(file => ({ name: file.name, file }));
    return openFiles(files, '');
  }

  // One file dropped onto the grid, not a game file: a sheet (or an icon
  // image) to put into the archive as the row's icon. Written under its own
  // name into a folder of its own, which the program's messages name it by.
  function dropsOntoRow(event) {
    const transfer = event.dataTransfer;
    const files = Array.from(transfer.files || []);
    const entries = Array.from(transfer.items || []).map(item => item.webkitGetAsEntry && item.webkitGetAsEntry());
    if (!grid || !grid.contains(event.target) || files.length !== 1 ||
        entries.some(entry => entry && entry.isDirectory) || gameFiles.includes(files[0].name.toLowerCase())) {
      return false;
    }
    const [x, y] = cellPoint(event);
    putOntoRow(files[0], x, y, 0);
    return true;
  }

  // One such file dropped onto the open enlarge view: the same for the row
  // the view shows.
  function dropsOntoEnlarged(event) {
    const view = document.getElementById('enlarge');
    const files = Array.from(event.dataTransfer.files || []);
    const entries = Array.from(event.dataTransfer.items || []).map(item => item.webkitGetAsEntry && item.webkitGetAsEntry());
    if (!view || !view.open || !view.contains(event.target) || files.length !== 1 ||
        entries.some(entry => entry && entry.isDirectory) || gameFiles.includes(files[0].name.toLowerCase())) {
      return false;
    }
    putOntoRow(files[0], 0, 0, 2);
    return true;
  }

  // The file for the row at x, y of the grid, or (currentRow 1) the current
  // row, or (2) the enlarge view's.
  async function putOntoRow(file, x, y, currentRow) {
    const contents = await file.arrayBuffer();
    const FS = Module.FS;
    if (!FS.analyzePath('/dropped').exists) FS.mkdir('/dropped');
    FS.chdir('/dropped');
    FS.writeFile(file.name, new Uint8Array(contents));
    post(ImportSheet, x, y, currentRow, file.name);
  }

  // Ctrl+F's field, in the progress bar's place while it is open.
  function makeFindField() {
    findField = document.createElement('input');
    findField.type = 'search';
    findField.id = 'find';
    findField.className = 'find hidden';
    findField.setAttribute('aria-label', 'Find');
    findField.addEventListener('input', () => post(Find, 0, 0, 0, findField.value));
    findField.addEventListener('keydown', event => {
      if (event.key === 'Enter') {
        post(Find, event.shiftKey ? -1 : 1, 0, 0, findField.value);
        event.preventDefault();
      } else if (event.key === 'Escape') {
        closeFind();
        event.preventDefault();
      }
    });
    client.append(findField);
  }

  function openFind() {
    progressBox.classList.add('hidden');
    findField.classList.remove('hidden');
    findField.focus();
    findField.select();
  }

  function closeFind() {
    findField.classList.add('hidden');
    progressBox.classList.remove('hidden');
    grid.focus();
  }

  const findOpen = () => !findField.classList.contains('hidden');

  function windowSize() {
    return [client.clientWidth, client.clientHeight];
  }

  const page = {
    // The program's calls.
    takeEvent() {
      const event = queue.shift();
      if (event) text = event[4];
      return event;
    },
    takeText: () => text,
    setRunning(value) { running = value; },
    // A promise kept after one turn of the browser's event loop.
    yieldOnce: () => new Promise(resume => {
      yielded = resume;
      channel.port2.postMessage(0);
    }),
    // A promise kept once an event is queued.
    waitForEvent: () => new Promise(resume => {
      if (queue.length > 0) resume();
      else waiter = resume;
    }),
    setCaption(caption) { document.title = caption; },
    makeControl(id, kind, name, caption, shown, tabOrder) {
      let element;
      switch (kind) {
        case 0: element = document.createElement('div'); makeGrid(element); break;
        case 1: element = document.createElement('select'); break;
        case 2:
          element = document.createElement('div');
          element.className = 'progress';
          element.setAttribute('role', 'progressbar');
          progressFill = document.createElement('div');
          progressFill.className = 'fill';
          element.append(progressFill);
          progressBox = element;
          // The where line, and a click on it the problems (findable.js).
          element.addEventListener('click', () => { if (element.dataset.where) post(ShowProblems); });
          makeFindField();
          break;
        case 3:
          element = document.createElement('button');
          element.type = 'button';
          element.textContent = caption;
          element.addEventListener('click', event => {
            if (name === 'Button1') post(Go);
            else post(NextView, event.shiftKey ? 1 : 0);
          });
          break;
        case 4: {
          element = document.createElement('fieldset');
          const legend = document.createElement('legend');
          legend.textContent = caption;
          element.append(legend);
          break;
        }
      }
      element.id = name;
      element.dataset.tabOrder = tabOrder;
      if (!shown) element.classList.add('hidden');
      controls.set(id, element);
      client.append(element);
    },
    addItem(id, item) {
      const group = controls.get(id);
      const index = group.querySelectorAll('input').length;
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = group.id;
      radio.value = index;
      radio.addEventListener('change', () => { if (radio.checked) post(SortChosen, index); });
      label.append(radio, item);
      group.append(label);
    },
    chooseItem(id, item) {
      const radios = controls.get(id).querySelectorAll('input');
      radios.forEach((radio, i) => { radio.checked = i === item; });
    },
    placeControl(id, left, top, width, height) {
      const places = controls.get(id) === progressBox ? [progressBox.style, findField.style] : [controls.get(id).style];
      for (const style of places) {
      style.left = left + 'px';
      style.top = top + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
      }
    },
    cellTooltip(string, available) {
      textContext.font = pageFont();
      const cut = string !== '' && textContext.measureText(string).width > available;
      gridCanvas.title = cut ? string : '';
    },
    findResult(found) { findField.classList.toggle('no-match', !found); },
    openFind,
    // The browser's copy, as Ctrl+C makes it: its event takes the rows.
    copy() {
      copyAsked = true;
      try {
        document.execCommand('copy');
      } finally {
        copyAsked = false;
      }
    },
    gridClientSize: () => [grid.clientWidth, grid.clientHeight],
    setGridScroll(width, height, left, top) {
      gridExtent.style.width = width + 'px';
      gridExtent.style.height = height + 'px';
      grid.scrollLeft = left;
      grid.scrollTop = top;
    },
    gridFocused: () => document.activeElement === grid,
    invalidateGrid() {
      if (paintRequested) return;
      paintRequested = true;
      requestAnimationFrame(() => {
        paintRequested = false;
        post(Paint);
      });
    },
    // The buffer (device pixels, opaque RGBA), then its texts in the page's
    // font at the device's resolution, each clipped to its rectangle: nine
    // numbers a text (page_canvas.cpp), its letters as UTF-16 units.
    showGrid(heap, pixels, width, height, cssWidth, cssHeight, ratio, numbers, count, units, unitCount) {
      if (gridCanvas.width !== width || gridCanvas.height !== height) {
        gridCanvas.width = width;
        gridCanvas.height = height;
      }
      gridCanvas.style.width = cssWidth + 'px';
      gridCanvas.style.height = cssHeight + 'px';
      const context = gridCanvas.getContext('2d');
      context.putImageData(new ImageData(new Uint8ClampedArray(heap.buffer, pixels, width * height * 4), width, height), 0, 0);
      if (count > 0) {
        const words = new Int32Array(heap.buffer, numbers, count * 9);
        const letters = new Uint16Array(heap.buffer, units, unitCount);
        context.font = pageFont();
        context.textBaseline = 'alphabetic';
        const ascent = textAscent();
        for (let at = 0; at < count * 9; at += 9) {
          const left = words[at], top = words[at + 1], first = words[at + 7];
          context.save();
          context.beginPath();
          context.rect(left, top, words[at + 2] - left, words[at + 3] - top);
          context.clip();
          context.setTransform(ratio, 0, 0, ratio, 0, 0);
          context.fillStyle = cssColor(words[at + 6]);
          context.fillText(String.fromCharCode.apply(null, letters.subarray(first, first + words[at + 8])),
            words[at + 4], words[at + 5] + ascent);
          context.restore();
        }
      }
      page.paints++;
    },
    deviceRatio: () => window.devicePixelRatio || 1,
    // The bar's position, maximum and frame request lie at shown (three
    // 32-bit numbers in the program's memory): read when the frame comes.
    showProgress(shown) {
      requestAnimationFrame(() => {
        const heap = HEAP32; // the program's memory as it is now: it may have grown
        const at = shown >> 2;
        const position = heap[at], max = heap[at + 1];
        heap[at + 2] = 0;
        progressBox.dataset.position = position;
        progressBox.dataset.max = max;
        progressFill.style.width = (max > 0 ? (100 * position) / max : 0) + '%';
      });
    },
    folderShown(folder) {
      document.getElementById('folder').textContent = folder.replace(/^\//, '');
    },
    darkScheme: () => matchMedia('(prefers-color-scheme: dark)').matches,
    openDialog(caption, message, concerns) {
      const id = nextDialog++;
      const box = document.createElement('dialog');
      box.className = 'box';
      box.setAttribute('role', 'alertdialog');
      const title = document.createElement('div');
      title.className = 'caption';
      title.textContent = caption;
      const body = document.createElement('div');
      body.className = 'body';
      const stop = document.createElement('div');
      stop.className = 'stop';
      stop.textContent = '×';
      stop.setAttribute('aria-hidden', 'true');
      const words = document.createElement('div');
      const line = document.createElement('div');
      line.className = 'text';
      line.textContent = message;
      words.append(line);
      if (concerns) {
        const file = document.createElement('div');
        file.className = 'concerns';
        file.textContent = concerns;
        words.append(file);
      }
      body.append(stop, words);
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      const ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      buttons.append(ok);
      box.append(title, body, buttons);
      const close = () => {
        if (!dialogs.has(id)) return;
        dialogs.delete(id);
        box.close();
        box.remove();
        post(DialogClosed);
      };
      ok.addEventListener('click', close);
      box.addEventListener('cancel', event => { event.preventDefault(); close(); });
      document.body.append(box);
      dialogs.set(id, box);
      box.showModal();
      ok.focus();
      return id;
    },
    dialogOpen: id => dialogs.has(id),

    // For the tests and the toolbar.
    paints: 0,
    post,
    busy: () => running || queue.length > 0,
    openFiles,
  };

  // The window's keys: Ctrl+P, Ctrl+F, F3 and Shift+F3 (the find steps).
  document.addEventListener('keydown', event => {
    if (anyDialogOpen() || event.altKey || event.metaKey) return;
    if (event.ctrlKey && !event.shiftKey && event.key.toLowerCase() === 'p') {
      post(ShowProblems);
      event.preventDefault();
    } else if (event.ctrlKey && !event.shiftKey && event.key.toLowerCase() === 'f') {
      openFind();
      event.preventDefault();
    } else if (event.key === 'F3' && !event.ctrlKey) {
      if (!findOpen()) openFind();
      post(Find, event.shiftKey ? -1 : 1, 0, 0, findField.value);
      event.preventDefault();
    } else if (event.key === 'Escape' && findOpen()) {
      closeFind();
      event.preventDefault();
    }
  });
  // One row's icon picture from the program, as a PNG by the browser's
  // own encoder; null when the copy holds text alone.
  function copiedIconPng() {
    const shown = Module._qm_copied_icon();
    if (!shown) return null;
    const width = HEAP32[shown >> 2], height = HEAP32[(shown >> 2) + 1], at = HEAP32[(shown >> 2) + 2];
    const image = new ImageData(width, height);
    image.data.set(HEAPU8.subarray(at, at + width * height * 4));
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(image, 0, 0);
    return new Promise((resolve, reject) => canvas.toBlob(blob => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png'));
  }
  // Ctrl+C: the selected rows as TSV, and for one row its icon beside them,
  // as the desktop copies; in the find field its selected text, or else the
  // rows found.
  document.addEventListener('copy', event => {
    const fieldText = event.target === findField && findField.selectionStart !== findField.selectionEnd;
    if (anyDialogOpen() || fieldText || (running && !copyAsked)) return;
    const rows = Module.UTF8ToString(Module._qm_copied_rows());
    event.clipboardData.setData('text/plain', rows);
    event.preventDefault();
    const icon = copiedIconPng();
    if (icon && navigator.clipboard && window.ClipboardItem) {
      // The text is on the clipboard already should the browser refuse.
      navigator.clipboard.write([new ClipboardItem({
        'text/plain': new Blob([rows], { type: 'text/plain' }),
        'image/png': icon,
      })]).catch(() => {});
    }
  });
  document.getElementById('export-sheet').addEventListener('click', () => post(ExportSheet));
  document.getElementById('download-archive').addEventListener('click', () => post(DownloadArchive));
  document.getElementById('import-sheet').addEventListener('change', event => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) putOntoRow(file, 0, 0, 1);
  });
  document.getElementById('open-folder').addEventListener('change', event => fromInput(event.target));
  document.getElementById('open-files').addEventListener('change', event => fromInput(event.target));
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (!anyDialogOpen() && !dropsOntoEnlarged(event) && !dropsOntoRow(event)) fromDrop(event.dataTransfer);
  });
  // The page moved to a screen of another density: the grid is drawn anew
  // at its resolution (a zoom comes with a resize as well).
  function watchRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      page.invalidateGrid();
      watchRatio();
    }, { once: true });
  }
  watchRatio();
  window.addEventListener('resize', () => {
    const [width, height] = windowSize();
    post(Resize, width, height);
  });

  window.Module = {
    postRun: [() => {
      ready = true;
      textAscent(); // the font is found now rather than in the first build's first frame
      const [width, height] = windowSize();
      post(Resize, width, height);
    }],
  };
  return page;
})();
