// The problems table (Ctrl+P) as the program hands it over
// (web/problems_table.h): the summary, the per-level counts line and the
// level box, the column headers (a click on one, or Enter or Space on it,
// sorts by it), and the rows shown. The program decides every text, the
// choices, which rows are shown and their order; this shows them and says
// what the user did.
'use strict';

const QuillmarkProblems = (() => {
  // Event kinds, as page_events.h numbers them.
  const ProblemChosen = 62, ProblemLevelChosen = 63, ProblemHeaderClicked = 64;
  // Shell/keys.h's places and commands, as it numbers them.
  const Place = { ProblemsTable: 7, ProblemsWindow: 8 };
  const Commands = { SelectProblemRow: 16, CloseWindow: 23 };
  let box = null, head = null, body = null, counts = null, choice = null;
  let shown = null; // the rows being handed over: { level, sorted, ascending, cells }

  // The keys table's command for a key in place, or -1.
  function keyCommand(place, event) {
    const [key, modifiers] = QuillmarkEnlarge.keyStroke(event);
    if (key === 0) return -1;
    const answer = Module._qm_key_command(place, key, modifiers);
    return answer < 0 ? -1 : answer & 255;
  }

  function part(tag, className, text) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    return element;
  }

  // A double-click on a problem, or its key, selects its row in the grid.
  function choose(row) {
    QuillmarkPage.post(ProblemChosen, row.sectionRowIndex);
    document.getElementById('sg').focus();
  }

  function makeBody(table) {
    body = table.createTBody();
    body.addEventListener('dblclick', event => {
      const row = event.target.closest('tr');
      if (row) choose(row);
    });
    body.addEventListener('keydown', event => {
      const row = event.target.closest('tr');
      if (!row) return;
      const next = event.key === 'ArrowDown' ? row.nextElementSibling : event.key === 'ArrowUp' ? row.previousElementSibling : null;
      if (next) {
        row.tabIndex = -1;
        next.tabIndex = 0;
        next.focus();
        event.preventDefault();
        return;
      }
      if (keyCommand(Place.ProblemsTable, event) === Commands.SelectProblemRow) {
        event.preventDefault();
        choose(row);
      }
    });
  }

  return {
    begin(folder, summary) {
      document.getElementById('problems')?.remove();
      box = part('dialog', 'box problems');
      box.id = 'problems';
      const caption = part('div', 'caption', 'Problems \u2014 ' + folder.replace(/^\//, ''));
      const top = part('div', 'top');
      counts = part('span', 'counts');
      const label = part('label', 'level', 'Level: ');
      choice = document.createElement('select');
      choice.addEventListener('change', () => QuillmarkPage.post(ProblemLevelChosen, choice.selectedIndex));
      label.append(choice);
      top.append(part('span', 'summary', summary), counts, label);
      const table = document.createElement('table');
      head = table.createTHead().insertRow();
      makeBody(table);
      const scroller = part('div', 'table');
      scroller.append(table);
      const buttons = part('div', 'buttons');
      const close = part('button', '', 'Close');
      close.type = 'button';
      close.addEventListener('click', () => box.remove());
      buttons.append(close);
      box.append(caption, top, scroller, buttons);
      box.addEventListener('keydown', event => {
        if (event.defaultPrevented || keyCommand(Place.ProblemsWindow, event) !== Commands.CloseWindow) return;
        event.preventDefault();
        box.remove();
      });
    },
    // A column's header: a click sorts by it, and Enter or Space as on a button.
    column(title) {
      const header = part('th', '', title);
      const column = head.cells.length;
      header.tabIndex = 0;
      header.setAttribute('aria-sort', 'none');
      header.addEventListener('click', () => QuillmarkPage.post(ProblemHeaderClicked, column));
      header.addEventListener('keydown', event => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        QuillmarkPage.post(ProblemHeaderClicked, column);
      });
      head.append(header);
    },
    level(name) { choice.append(new Option(name)); },
    open() {
      document.body.append(box);
      box.show();
      box.querySelector('.buttons button').focus();
    },
    rowsBegin(countsText, level, sorted, ascending) {
      counts.textContent = countsText;
      choice.selectedIndex = level;
      Array.from(head.cells).forEach((header, column) => {
        header.setAttribute('aria-sort', column !== sorted ? 'none' : ascending ? 'ascending' : 'descending');
      });
      shown = [];
    },
    cell(text) { shown.push(text); },
    rowsEnd() {
      const table = body.parentElement;
      body.remove();
      makeBody(table);
      const columns = head.cells.length;
      for (let at = 0; at < shown.length; at += columns) {
        const row = body.insertRow();
        row.tabIndex = at === 0 ? 0 : -1; // the arrows move the focus between rows
        for (const text of shown.slice(at, at + columns)) row.insertCell().textContent = text;
      }
      shown = null;
    },
  };
})();
