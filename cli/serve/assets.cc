// The style sheet and the script of the pages, built into the program: nothing is served from
// disk. The pages work without the script; it adds the search's suggestions as one types and
// sorting a table by a click on its heading.
#include "cli/serve/pages.h"

namespace tarvik::serve {

const std::string_view kStyleSheet = R"css(
:root { --ink: #1b1f24; --muted: #5b6570; --line: #c9d1d9; --accent: #0b5cad; --banner: #fff3c4; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.45 system-ui, sans-serif; color: var(--ink); background: #fff; }
header { display: flex; flex-wrap: wrap; gap: 1em; align-items: center; padding: .6em 1.2em;
  background: #0d2b4a; color: #fff; }
header a { color: #fff; }
header .home { font-weight: bold; font-size: 1.15em; text-decoration: none; }
header nav a { margin-right: .8em; }
header form.find { margin-left: auto; }
header label { font-size: .9em; }
main { padding: 1em 1.2em 2em; max-width: 80em; }
footer { padding: .8em 1.2em; color: var(--muted); border-top: 1px solid var(--line); font-size: .9em; }
.banner { margin: 0; padding: .6em 1.2em; background: var(--banner); border-bottom: 1px solid #e0c96a; }
h1 { font-size: 1.5em; margin: .2em 0 .6em; }
h2 { font-size: 1.15em; margin: 1.2em 0 .4em; }
a { color: var(--accent); }
pre { font: 13px/1.35 ui-monospace, "DejaVu Sans Mono", monospace; overflow-x: auto; padding: .6em;
  background: #f6f8fa; border: 1px solid var(--line); }
table { border-collapse: collapse; margin: .4em 0 1em; }
th, td { border: 1px solid var(--line); padding: .2em .6em; text-align: left; }
td { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
thead th { background: #eef2f6; }
.sortable thead th { cursor: pointer; }
th.chosen, td.chosen { background: #dbeafe; }
caption { text-align: left; font-weight: bold; padding: .3em 0; }
.tabs a, .ages a { display: inline-block; padding: .25em .7em; margin: 0 .2em .3em 0; border: 1px solid var(--line);
  border-radius: 4px; text-decoration: none; }
.tabs a[aria-current], .ages a[aria-current] { background: var(--accent); color: #fff; border-color: var(--accent); }
.message { padding: .5em .8em; background: #fdecec; border-left: 4px solid #c62828; white-space: pre-wrap; }
.issues { color: #c62828; font-weight: bold; }
.confirmed { color: #1b7f3b; font-weight: bold; }
tr.issue td { background: #fdecec; }
svg.chart { width: 100%; max-width: 62em; height: auto; }
svg.chart rect { fill: #e7eef7; stroke: #7a8ea5; }
svg.chart a:hover rect, svg.chart a:focus rect { fill: #ffd95a; }
svg.chart .no-data rect { fill: #f0f0f0; stroke: #d0d0d0; }
svg.chart .no-data text { fill: #a8a8a8; }
svg.chart .symbol { font: bold 20px system-ui, sans-serif; }
svg.chart .number { font: 11px system-ui, sans-serif; fill: #44505c; }
.picture svg, .picture img { max-width: 100%; height: auto; border: 1px solid var(--line); }
figure { margin: .5em 0 1em; }
fieldset { border: 1px solid var(--line); margin: 0 0 .8em; }
fieldset.organs label { display: inline-block; min-width: 9em; }
.hint { color: var(--muted); font-size: .9em; }
.files a { margin-right: .6em; }
@media print {
  header, footer form, .tabs, .ages, form { display: none; }
  .banner { border: 1px solid #e0c96a; }
}
)css";

const std::string_view kScript = R"js('use strict';
// Suggestions as one types in the search box: the finder's names that begin so.
(function () {
  const input = document.getElementById('find');
  const list = document.getElementById('find-names');
  if (!input || !list) return;
  let asked = '';
  input.addEventListener('input', function () {
    const typed = input.value.trim();
    if (typed === asked || typed.length < 2) return;
    asked = typed;
    fetch('/suggest?q=' + encodeURIComponent(typed)).then(function (r) { return r.ok ? r.json() : []; })
      .then(function (names) {
        if (asked !== typed) return;
        list.replaceChildren.apply(list, names.map(function (name) {
          const option = document.createElement('option');
          option.value = name;
          return option;
        }));
      }).catch(function () {});
  });
})();
// A click on a table's heading sorts its rows by that column, again the other way round.
(function () {
  function key(cell) {
    const text = cell.textContent.trim();
    const number = Number(text);
    return text !== '' && !Number.isNaN(number) ? number : text.toLowerCase();
  }
  document.querySelectorAll('table.sortable').forEach(function (table) {
    const body = table.tBodies[0];
    if (!body || !table.tHead) return;
    Array.from(table.tHead.rows[0].cells).forEach(function (heading, column) {
      heading.addEventListener('click', function () {
        const down = heading.dataset.sorted !== 'up';
        heading.dataset.sorted = down ? 'up' : 'down';
        const rows = Array.from(body.rows);
        rows.sort(function (a, b) {
          const x = key(a.cells[column]), y = key(b.cells[column]);
          return (x < y ? -1 : x > y ? 1 : 0) * (down ? 1 : -1);
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  });
})();
)js";

}  // namespace tarvik::serve
