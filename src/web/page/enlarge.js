// The page's half of the enlarge view (web/enlarge_view.h): a modal dialog
// that shows the views the program paints, and the keys, clicks and wheel
// turns it queues for the program. The program decides what each does
// (shell/keys.h): this only names the key.
'use strict';

const QuillmarkEnlarge = (() => {
  // Event kinds, as page_events.h numbers them.
  const GridOpen = 40, GridKeyStroke = 41, EnlargeKey = 42, EnlargeWheel = 43, EnlargeClose = 44,
    EnlargeSave = 45;
  // shell/keys.h's keys past the characters, and its modifiers.
  const namedKeys = { Enter: 0x110000, Escape: 0x110002, Tab: 0x110003, ContextMenu: 0x110010 };
  for (let f = 1; f <= 12; ++f) namedKeys['F' + f] = 0x110003 + f;
  const Shift = 1, Control = 2, Alt = 4, Meta = 8;

  // A key as shell/keys.h names it: [key, modifiers]; key 0 for one it has
  // no name for. A symbol is the character typed: the Shift that typed it
  // (plus on many keyboards) is part of the key, not held with it.
  function keyStroke(event) {
    const name = event.key;
    let key = 0;
    if (/^(Digit|Numpad)[0-9]$/.test(event.code)) key = 0x30 + Number(event.code.slice(-1));
    else if (name === 'Enter' && event.code === 'NumpadEnter') key = 0x110001;
    else if (name in namedKeys) key = namedKeys[name];
    else if ([...name].length === 1) key = name.toUpperCase().codePointAt(0);
    const symbol = key !== 0 && key < 0x110000 && !/[0-9A-Z ]/.test(String.fromCodePoint(key));
    const modifiers = (event.shiftKey && !symbol ? Shift : 0) | (event.ctrlKey ? Control : 0) |
      (event.altKey ? Alt : 0) | (event.metaKey ? Meta : 0);
    return [key, modifiers];
  }

  const errorBoxOpen = () => document.querySelector('dialog[role=alertdialog]') !== null;
  let dialog = null, title = null, views = null, canvas = null, statusLine = null, saves = [];

  function make() {
    dialog = document.createElement('dialog');
    dialog.className = 'enlarge';
    dialog.id = 'enlarge';
    const caption = document.createElement('div');
    caption.className = 'caption';
    title = document.createElement('span');
    title.id = 'enlarge-title';
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = '\u00d7';
    close.title = 'Close (Escape)';
    close.setAttribute('aria-label', 'Close');
    close.addEventListener('click', () => QuillmarkPage.post(EnlargeClose));
    caption.append(title, close);
    views = document.createElement('div');
    views.className = 'views';
    views.tabIndex = 0;
    views.title = 'Ctrl+wheel, Ctrl+plus and Ctrl+minus change the scale; 1 to 9 mark a view';
    views.setAttribute('role', 'img');
    canvas = document.createElement('canvas');
    canvas.width = 0;
    canvas.height = 0;
    views.append(canvas);
    statusLine = document.createElement('div');
    statusLine.className = 'status';
    statusLine.hidden = true;
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    saves = [['Save as PNG', 'The nine views side by side at the shown scale'],
      ['Save as GIF', 'The nine views as an animation that turns in a loop, at the shown scale']]
      .map(([caption, tip], kind) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = caption;
        button.title = tip;
        button.addEventListener('click', () => QuillmarkPage.post(EnlargeSave, kind));
        buttons.append(button);
        return button;
      });
    dialog.append(caption, views, statusLine, buttons);
    dialog.setAttribute('aria-labelledby', title.id);
    // Escape is the program's key (it closes the view): not the dialog's own.
    dialog.addEventListener('cancel', event => event.preventDefault());
    dialog.addEventListener('keydown', event => {
      // The main window's keys stay the main window's.
      event.stopPropagation();
      if (errorBoxOpen() || event.key === 'Tab') return;
      const [key, modifiers] = keyStroke(event);
      if (key === 0) return;
      // Ctrl with plus or minus is the browser's zoom, Escape the dialog's close.
      if ((modifiers & Control) !== 0 || key === namedKeys.Escape || (key >= 0x31 && key <= 0x39)) {
        event.preventDefault();
      }
      if (event.target === views || event.target.tagName === 'BUTTON') {
        QuillmarkPage.post(EnlargeKey, key, modifiers);
      }
    });
    views.addEventListener('wheel', event => {
      if (!event.ctrlKey) return;
      event.preventDefault(); // the browser's zoom otherwise
      QuillmarkPage.post(EnlargeWheel, event.wheelDeltaY || -event.deltaY);
    }, { passive: false });
    document.body.append(dialog);
  }

  // The grid opens a view by its keys and by a double-click.
  document.addEventListener('keydown', event => {
    if (event.target.id !== 'sg' || errorBoxOpen()) return;
    const [key, modifiers] = keyStroke(event);
    if (key !== 0) QuillmarkPage.post(GridKeyStroke, key, modifiers);
  });
  document.addEventListener('dblclick', event => {
    const target = event.target;
    if (event.button !== 0 || target.tagName !== 'CANVAS' || target.parentElement?.id !== 'sg' || errorBoxOpen()) return;
    const box = target.getBoundingClientRect();
    QuillmarkPage.post(GridOpen, Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top));
  });

  const style = name => getComputedStyle(dialog).getPropertyValue(name).trim();

  return {
    // The program's calls.
    open(caption) {
      if (!dialog) make();
      title.textContent = caption;
      canvas.setAttribute('aria-label', caption);
      if (!dialog.open) dialog.showModal();
      views.focus();
    },
    // The largest the views may be: the page's viewport less the dialog's
    // margin and what it holds besides the views.
    room(out) {
      const at = out >> 2;
      HEAP32[at] = Math.max(0, window.innerWidth - 32 - (dialog.offsetWidth - views.clientWidth));
      HEAP32[at + 1] = Math.max(0, window.innerHeight - 32 - (dialog.offsetHeight - views.clientHeight));
    },
    show(heap, strip, width, height, heap32, places, contentWidth, contentHeight) {
      if (canvas.width !== contentWidth || canvas.height !== contentHeight) {
        canvas.width = contentWidth;
        canvas.height = contentHeight;
        canvas.style.width = contentWidth + 'px';
        canvas.style.height = contentHeight + 'px';
      }
      const context = canvas.getContext('2d');
      const background = style('--face');
      context.fillStyle = background;
      context.fillRect(0, 0, contentWidth, contentHeight);
      const at = places >> 2;
      const cellWidth = width / 9;
      const mark = heap32.subarray(at + 18, at + 22);
      if (mark[2] > 0) {
        context.fillStyle = style('--accent');
        context.fillRect(mark[0], mark[1], mark[2], mark[3]);
        // One pixel of the background between the frame and the cell.
        const ring = (mark[2] - cellWidth) / 2 - 1;
        context.fillStyle = background;
        context.fillRect(mark[0] + ring, mark[1] + ring, mark[2] - 2 * ring, mark[3] - 2 * ring);
      }
      const image = new ImageData(new Uint8ClampedArray(heap.buffer, strip, width * height * 4), width, height);
      for (let k = 0; k < 9; ++k) {
        const left = heap32[at + 2 * k], top = heap32[at + 2 * k + 1];
        context.putImageData(image, left - k * cellWidth, top, k * cellWidth, 0, cellWidth, height);
      }
      const cells = Array.from({ length: 9 }, (_, k) => [heap32[at + 2 * k], heap32[at + 2 * k + 1]]);
      QuillmarkEnlarge.shown = {
        scale: cellWidth / 94, places: cells, mark: Array.from(mark),
        columns: new Set(cells.map(cell => cell[0])).size, rows: new Set(cells.map(cell => cell[1])).size,
      };
    },
    status(text) {
      statusLine.textContent = text;
      statusLine.hidden = text === '';
    },
    scrollState(out) {
      const at = out >> 2;
      HEAP32.set([views.scrollLeft, views.scrollTop, views.clientWidth, views.clientHeight], at);
    },
    scrollTo(left, top) {
      views.scrollLeft = left;
      views.scrollTop = top;
    },
    savesEnabled(enabled) {
      for (const button of saves) button.disabled = !enabled;
    },
    close() {
      dialog.close();
      document.getElementById('sg').focus();
    },
    // For the tests.
    shown: null,
    keyStroke,
  };
})();
