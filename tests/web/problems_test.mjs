// The problems table as the desktop problems windows have it: the level
// box and its rows against quillmark-tool check --level, the summary and
// the per-level counts line, a sort by a column header's click or key, and
// Enter on a row of the sorted table selecting that problem's grid row.
// Registered by page_test.mjs, whose helpers it is given.
import fs from 'node:fs';
import path from 'node:path';

const levels = ['error', 'warning', 'info'];
const columns = ['Kind', 'Level', 'Slot', 'Label', 'Icon', 'Records', 'Detail'];

export default function register({ test, check, openPage, openFolder, settle, go, work }) {
  // The tool's lines at a level, as the table's cells: the level comes first there.
  const toolRows = level => fs.readFileSync(path.join(work, `tool-check-${level}.tsv`), 'utf8')
    .split('\n').filter(Boolean).map(line => {
      const [lineLevel, kind, ...rest] = line.split('\t');
      return [kind, lineLevel, ...rest];
    });
  const shownRows = page => page.$$eval('#problems tbody tr', rows => rows.map(row => Array.from(row.cells, cell => cell.textContent)));
  const shownText = rows => rows.map(row => row.join('\t')).join('\n');
  const counted = (count, one) => `${count} ${one}${count === 1 ? '' : 's'}`;
  // A stable sort of rows by column, numbers as numbers (none before any),
  // texts with capitals and small letters alike.
  const sorted = (rows, column, ascending) => {
    const number = column === 2 || column === 5;
    const key = row => number ? (row[column] === '' ? -1 : Number(row[column])) : column === 1 ? levels.indexOf(row[1]) : row[column].toLowerCase();
    const less = (a, b) => key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0;
    return rows.map((row, at) => [row, at])
      .sort(([a, i], [b, j]) => (ascending ? less(a, b) : less(b, a)) || i - j).map(([row]) => row);
  };

  test('the problems table: each level against the tool\'s, the counts line, a sort by a header, Enter on a sorted row', async browser => {
    const page = await openPage(browser);
    await openFolder(page, path.join(work, 'levels'));
    await go(page, 0);
    await page.keyboard.press('Control+P');
    await settle(page);
    const all = toolRows('info');
    const counts = level => all.filter(row => row[1] === level).length;
    const everyLevel = [counted(counts('error'), 'error'), counted(counts('warning'), 'warning'), counted(counts('info'), 'info')].join(', ');
    check(counts('error') > 0 && counts('warning') > 0 && counts('info') > 0, 'the folder lacks a level: ' + everyLevel);
    const top = () => page.evaluate(() => {
      const box = document.getElementById('problems');
      return { summary: box.querySelector('.summary').textContent, counts: box.querySelector('.counts').textContent,
        choices: Array.from(box.querySelectorAll('select option'), option => option.textContent),
        chosen: box.querySelector('select').value, headers: Array.from(box.querySelectorAll('thead th'), th => th.textContent) };
    });
    const first = await top();
    check(JSON.stringify(first.choices) === JSON.stringify(levels) && first.chosen === 'info', `the level box offers ${first.choices}, ${first.chosen} chosen`);
    check(JSON.stringify(first.headers) === JSON.stringify(columns), 'the headers are ' + first.headers);
    check(first.summary === `${all.length} problems.`, 'the summary is ' + first.summary);
    // Each level: the tool's rows, in the check's order, and the counts line.
    for (const level of ['error', 'warning', 'info']) {
      await page.selectOption('#problems select', level);
      await settle(page);
      const rows = await shownRows(page);
      const expected = toolRows(level);
      check(shownText(rows) === shownText(expected), `at ${level} the table shows\n${shownText(rows)}\nnot\n${shownText(expected)}`);
      const line = everyLevel + (expected.length === all.length ? '.' : `; ${expected.length} shown.`);
      check((await top()).counts === line, `at ${level} the counts line is "${(await top()).counts}", not "${line}"`);
    }
    // A click on "Icon" sorts by it, a second one turns the order round.
    const header = name => page.locator('#problems thead th', { hasText: name });
    await header('Icon').click();
    await settle(page);
    check(shownText(await shownRows(page)) === shownText(sorted(all, 4, true)), 'a click on "Icon" did not sort by it');
    check(await header('Icon').getAttribute('aria-sort') === 'ascending', 'the header shows no ascending sort');
    await header('Icon').click();
    await settle(page);
    const descending = await shownRows(page);
    check(shownText(descending) === shownText(sorted(all, 4, false)), 'a second click on "Icon" did not turn the order round');
    // By the keyboard: Enter on the focused "Slot" header sorts in the
    // order the last sort had; the level kept.
    await page.selectOption('#problems select', 'warning');
    await settle(page);
    await header('Slot').focus();
    await page.keyboard.press('Enter');
    await settle(page);
    const bySlot = sorted(toolRows('warning'), 2, false);
    check(shownText(await shownRows(page)) === shownText(bySlot), `Enter on "Slot" showed\n${shownText(await shownRows(page))}\nnot\n${shownText(bySlot)}`);
    check(await header('Slot').getAttribute('aria-sort') === 'descending' && await header('Icon').getAttribute('aria-sort') === 'none', 'the headers\' marks do not follow the sort');
    // Enter on a row of the sorted table selects its problem's row in the grid.
    const shown = await shownRows(page);
    const at = shown.findIndex(row => row[4] !== '' && row[2] !== '');
    check(at >= 0 && shown[at][4] !== toolRows('warning')[at][4], 'the sorted table has no row of an icon away from its place in the check\'s order');
    await page.locator('#problems tbody tr').nth(at).focus();
    await page.keyboard.press('Enter');
    await settle(page);
    const rowIcon = await page.evaluate(() => Module.UTF8ToString(Module._qm_cell_text(4, Module._qm_current_row())));
    check(rowIcon === shown[at][4], `Enter on a problem of ${shown[at][4]} selected a row of ${rowIcon}`);
    // Space on the header turns the order round.
    await header('Slot').focus();
    await page.keyboard.press('Space');
    await settle(page);
    const ascending = await shownRows(page);
    check(shownText(ascending) === shownText(sorted(toolRows('warning'), 2, true)), 'Space on "Slot" did not turn the order round');
    // Escape closes it; the next Ctrl+P keeps the level and the sort, as a desktop window does.
    await page.locator('#problems tbody tr').first().focus();
    await page.keyboard.press('Escape');
    await settle(page);
    check(await page.evaluate(() => document.getElementById('problems') === null), 'Escape left the table');
    await page.keyboard.press('Control+P');
    await settle(page);
    check((await top()).chosen === 'warning' && shownText(await shownRows(page)) === shownText(ascending), 'the table came back at another level or order');
    check(page.errors.length === 0, 'the page raised: ' + page.errors.join('; '));
  });
}
