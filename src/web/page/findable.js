// The page's half of what makes the window's features findable
// (web/findable.h): the grid's menu and the keys dialog as the program
// hands them over, the where line in the progress bar, and the keys of the
// keys table that page.js, enlarge.js and the browser's copy event do not
// bind already. The program decides what each key and entry does
// (shell/keys.h, shell/grid_menu.h): this only names the key and shows.
'use strict';

const QuillmarkFindable = (() => {
  // Event kinds, as page_events.h numbers them.
  const Command = 60, GridMenu = 61;
  // shell/keys.h's places and commands, as it numbers them.
  const Place = { Window: 0, FindField: 2, Grid: 3, PushButton: 5, KeysWindow: 9 };
  const Commands = { Reload: 0, OpenFolder: 1, ShowView: 7, SelectAll: 20, ShowKeys: 21,
    ContextMenu: 22, CloseWindow: 23 };
  // Shell/grid_menu.h's entry kinds.
  const Separator = 1, Views = 2;
  const boundHere = new Set([Commands.Reload, Commands.OpenFolder, Commands.SelectAll,
    Commands.ShowKeys, Commands.ContextMenu]);
  const grid = () => document.getElementById('sg');

  // The keys table's command for a key in place, or null.
  function keyCommand(place, event) {
    if (!window.Module || !Module._qm_key_command) return null;
    const [key, modifiers] = QuillmarkEnlarge.keyStroke(event);
    if (key === 0) return null;
    const answer = Module._qm_key_command(place, key, modifiers);
    return answer < 0 ? null : { command: answer & 255, view: answer >> 8 };
  }

  function placeOf(target) {
    if (target.id === 'sg') return Place.Grid;
    if (target.id === 'find') return Place.FindField;
    if (target.id === 'Button1' || target.id === 'Button2') return Place.PushButton;
    return Place.Window;
  }

  // Dialogs and the menu take their own keys.
  document.addEventListener('keydown', event => {
    if (event.defaultPrevented || event.target.closest?.('dialog, .menu')) return;
    if (document.querySelector('dialog[open][role=alertdialog]')) return;
    const place = placeOf(event.target);
    const bound = keyCommand(place, event);
    if (!bound) return;
    // The digits in the grid are page.js's; on a button they are these.
    const onButton = bound.command === Commands.ShowView && place === Place.PushButton;
    if (!boundHere.has(bound.command) && !onButton) return;
    event.preventDefault();
    QuillmarkPage.post(Command, bound.command, bound.view);
  });

  // A right-click in the grid; the keyboard's own menu event (the menu key)
  // is taken by its key above.
  document.addEventListener('contextmenu', event => {
    const box = grid();
    if (menu && menu.contains(event.target)) event.preventDefault();
    if (!box || !box.contains(event.target)) return;
    event.preventDefault();
    if (event.target.tagName !== 'CANVAS' || document.querySelector('dialog[open]')) return;
    box.focus();
    const rect = event.target.getBoundingClientRect();
    QuillmarkPage.post(GridMenu, Math.floor(event.clientX - rect.left), Math.floor(event.clientY - rect.top), 1);
  });

  // The grid's menu.
  let menu = null, asked = null;

  function closeMenu(focusGrid) {
    if (!menu) return;
    menu.remove();
    menu = null;
    if (focusGrid) grid()?.focus();
  }

  function choose(entry) {
    closeMenu(true);
    QuillmarkPage.post(Command, entry.command, entry.view);
  }

  const itemsOf = box => Array.from(box.children).filter(child => child.getAttribute('role') === 'menuitem');

  function place(box, left, top) {
    box.style.left = '0px';
    box.style.top = '0px';
    const width = box.offsetWidth, height = box.offsetHeight;
    box.style.left = Math.max(0, Math.min(left, window.innerWidth - width)) + 'px';
    box.style.top = Math.max(0, Math.min(top, window.innerHeight - height)) + 'px';
  }

  function openSubmenu(parent, focusFirst) {
    const sub = parent.submenu;
    if (!sub.hidden) {
      if (focusFirst) itemsOf(sub)[0].focus();
      return;
    }
    sub.hidden = false;
    const rect = parent.getBoundingClientRect();
    place(sub, rect.right, rect.top - 3);
    if (focusFirst) itemsOf(sub)[0].focus();
  }

  function closeSubmenu(parent) {
    parent.submenu.hidden = true;
    parent.focus();
  }

  function makeItem(entry) {
    const item = document.createElement('div');
    item.className = 'item';
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.textContent = entry.caption;
    const key = document.createElement('span');
    key.className = 'key';
    key.textContent = entry.keys;
    item.append(caption, key);
    if (entry.keys) item.setAttribute('aria-keyshortcuts', entry.keys);
    item.entry = entry;
    item.addEventListener('mouseenter', () => {
      for (const other of itemsOf(item.parentElement)) {
        if (other !== item && other.submenu) other.submenu.hidden = true;
      }
      item.focus();
      if (item.submenu) openSubmenu(item, false);
    });
    item.addEventListener('click', event => {
      event.stopPropagation();
      if (item.submenu) openSubmenu(item, true);
      else choose(entry);
    });
    return item;
  }

  function makeMenu(id) {
    const box = document.createElement('div');
    box.className = 'menu';
    box.id = id;
    box.setAttribute('role', 'menu');
    box.addEventListener('keydown', event => {
      event.stopPropagation(); // the window's keys stay out of the menu
      const items = itemsOf(box);
      const at = items.indexOf(document.activeElement);
      const parent = box.parentItem;
      switch (event.key) {
        case 'ArrowDown': items[(at + 1) % items.length].focus(); break;
        case 'ArrowUp': items[(at - 1 + items.length) % items.length].focus(); break;
        case 'Home': items[0].focus(); break;
        case 'End': items[items.length - 1].focus(); break;
        case 'ArrowRight':
          if (at >= 0 && items[at].submenu) openSubmenu(items[at], true);
          break;
        case 'ArrowLeft':
          if (parent) closeSubmenu(parent);
          break;
        case 'Enter':
        case ' ':
          if (at >= 0) items[at].click();
          break;
        case 'Escape':
          if (parent) closeSubmenu(parent);
          else closeMenu(true);
          break;
        case 'Tab':
          closeMenu(true);
          break;
        default:
          return;
      }
      event.preventDefault();
    });
    return box;
  }

  // A click anywhere else closes it.
  document.addEventListener('mousedown', event => {
    if (menu && !menu.contains(event.target)) closeMenu(false);
  }, true);
  window.addEventListener('blur', () => closeMenu(false));

  // The program's where line in the progress bar, and its tooltip.
  function where(text, tip) {
    const bar = document.getElementById('progBar');
    let line = bar.querySelector('.where');
    if (!line) {
      line = document.createElement('span');
      line.className = 'where';
      bar.append(line);
    }
    line.textContent = text;
    bar.dataset.where = text;
    bar.title = tip;
    bar.classList.toggle('where-shown', text !== '');
  }

  // The keys dialog.
  let keys = null;

  function closeKeys() {
    if (!keys) return;
    keys.close();
    keys.remove();
    keys = null;
    grid()?.focus();
  }

  return {
    // The program's calls.
    menuBegin(x, y) {
      closeMenu(false);
      asked = { x, y, entries: [] };
    },
    menuEntry(kind, command, view, caption, keyText) {
      asked.entries.push({ kind, command, view, caption, keys: keyText });
    },
    menuEnd() {
      menu = makeMenu('grid-menu');
      let views = null;
      for (const entry of asked.entries) {
        if (entry.kind === Separator) {
          const line = document.createElement('div');
          line.className = 'separator';
          line.setAttribute('role', 'separator');
          menu.append(line);
        } else if (entry.kind === Views && entry.view > 0) {
          views.submenu.append(makeItem(entry));
        } else {
          const item = makeItem(entry);
          menu.append(item);
          if (entry.kind === Views) {
            views = item;
            item.setAttribute('aria-haspopup', 'menu');
            item.submenu = makeMenu('grid-menu-views');
            item.submenu.parentItem = item;
            item.submenu.hidden = true;
            item.submenu.setAttribute('aria-label', entry.caption);
            menu.append(item.submenu);
          }
        }
      }
      document.body.append(menu);
      const rect = document.querySelector('#sg canvas').getBoundingClientRect();
      place(menu, rect.left + asked.x, rect.top + asked.y);
      itemsOf(menu)[0].focus();
      asked = null;
    },
    keysBegin(caption, keysTitle, doesTitle) {
      closeKeys();
      keys = document.createElement('dialog');
      keys.id = 'keys';
      keys.className = 'box keys';
      keys.setAttribute('aria-label', caption);
      const title = document.createElement('div');
      title.className = 'caption';
      title.textContent = caption;
      const table = document.createElement('table');
      const head = table.createTHead().insertRow();
      for (const name of [keysTitle, doesTitle]) {
        const cell = document.createElement('th');
        cell.textContent = name;
        head.append(cell);
      }
      table.createTBody();
      const scroller = document.createElement('div');
      scroller.className = 'table';
      scroller.tabIndex = 0;
      scroller.append(table);
      keys.append(title, scroller);
      keys.table = table;
    },
    keysRow(keyText, does) {
      const row = keys.table.tBodies[0].insertRow();
      row.insertCell().textContent = keyText;
      row.insertCell().textContent = does;
    },
    keysEnd(about) {
      const lines = document.createElement('div');
      lines.className = 'about';
      lines.textContent = about;
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      const close = document.createElement('button');
      close.type = 'button';
      close.textContent = 'Close';
      close.addEventListener('click', closeKeys);
      buttons.append(close);
      keys.append(lines, buttons);
      // Escape is the keys table's close, not the dialog's own.
      keys.addEventListener('cancel', event => event.preventDefault());
      keys.addEventListener('keydown', event => {
        event.stopPropagation();
        const bound = keyCommand(Place.KeysWindow, event);
        if (bound && bound.command === Commands.CloseWindow) {
          event.preventDefault();
          closeKeys();
        }
      });
      document.body.append(keys);
      keys.showModal();
      close.focus();
    },
    where,
    askForFolder() { document.getElementById('open-folder').click(); },
  };
})();
