// tarvik serve in a real browser: Debian's chromium (found on PATH, never downloaded) driven
// headless by puppeteer-core against a running `tarvik serve --port 0`. What the pages show is
// held to what tarvik's own commands write for the same query; screenshots and the printed PDF
// go to BROWSER_OUT. Environment: TARVIK (a distribution folder's tarvik), BROWSER_OUT.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

const tarvik = process.env.TARVIK;
const out = process.env.BROWSER_OUT;
const dist = dirname(tarvik);
let server, origin, browser, profile;
const counts = { passed: 0, failed: 0 };

function onPath(name) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    try {
      accessSync(join(folder, name), constants.X_OK);
      return join(folder, name);
    } catch {}
  }
  throw new Error(`no ${name} on PATH`);
}

// What tarvik itself writes for these arguments, in the distribution folder.
function cli(...args) {
  return execFileSync(tarvik, args, { cwd: dist, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

function counted(name, body) {
  test(name, async () => {
    try {
      await body();
      counts.passed++;
    } catch (error) {
      counts.failed++;
      throw error;
    }
  });
}

before(async () => {
  server = spawn(tarvik, ['serve', '--port', '0'], { cwd: dist, stdio: ['ignore', 'pipe', 'inherit'] });
  origin = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('tarvik serve printed no address')), 30000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const found = seen.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) {
        clearTimeout(timer);
        resolve(found[0].slice(0, -1));
      }
    });
    server.on('exit', () => reject(new Error('tarvik serve ended: ' + seen)));
  });
  profile = mkdtempSync(join(tmpdir(), 'tarvik-browser-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: onPath('chromium'), headless: true, args,
                                     defaultViewport: { width: 1100, height: 800 } });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill('SIGTERM');
  if (profile) rmSync(profile, { recursive: true, force: true });
  // The summary, as a line the test runner's output carries.
  console.log(`browser: ${counts.passed} passed, ${counts.failed} failed`);
});

counted('click caesium, then Cs-137, on the chart', async () => {
  const page = await browser.newPage();
  const answer = await page.goto(origin + '/');
  assert.equal(answer.status(), 200);
  assert.equal(answer.headers()['content-security-policy'], "default-src 'self'");
  await page.screenshot({ path: join(out, 'chart.png') });
  await Promise.all([page.waitForNavigation(), page.click('a[href="/element/Cs"]')]);
  assert.match(await page.title(), /^Cs/);
  await Promise.all([page.waitForNavigation(), page.click('a[href="/nuclide/Cs-137"]')]);
  assert.equal(await page.$eval('h1', (h) => h.textContent), 'Cs-137');
  assert.match(await page.$eval('.decay pre', (p) => p.textContent), /Half-Life: 30\.08 y/);
  await page.screenshot({ path: join(out, 'nuclide.png') });
  await page.close();
});

counted('switch pathway and age; the cells are tarvik coefficients --format json', async () => {
  const page = await browser.newPage();
  await page.goto(origin + '/nuclide/Cs-137');
  await Promise.all([page.waitForNavigation(), page.click('nav.tabs a[href*="pathway=3"]')]);
  await Promise.all([page.waitForNavigation(), page.click('nav.ages a[href*="age=1-y-old"]')]);
  assert.equal(await page.$eval('table#coefficients', (t) => t.dataset.pathway), 'Ground Surface');
  const cells = await page.$$eval('td.chosen', (tds) => tds.map((td) => [td.dataset.organ, td.textContent]));
  const rows = JSON.parse(cli('coefficients', 'Cs-137', '--pathway', 'ground-surface', '--age', '1-y-old',
                              '--format', 'json'));
  assert.equal(cells.length, 30);
  assert.deepEqual(cells, rows.map((row) => [row.organ, row.text]));
  await page.close();
});

counted('a two-nuclide dose is tarvik dose, text and JSON', async () => {
  const page = await browser.newPage();
  await page.goto(origin + '/dose');
  await page.type('#n1', 'Cs-137');
  await page.type('#n2', 'Co-60');
  await page.select('#pathway', '1');
  await page.type('#c', '2');
  await page.select('#cu', 'kBq/m3');
  await page.type('#times', '1 y');
  await Promise.all([page.waitForNavigation(), page.click('form.dose button[type="submit"]')]);
  assert.match(page.url(), /\/dose\?n=Cs-137&n=Co-60/);  // a bookmarkable GET
  const args = ['dose', 'Cs-137', 'Co-60', '--pathway', '1', '--concentration', '2', 'kBq/m3', '--time', '1', 'y'];
  const text = cli(...args);
  const shown = await page.$eval('.result pre', (p) => p.textContent);
  assert.ok(text.endsWith(shown), 'the page shows what tarvik dose writes');
  const json = await page.$eval('.result a[href^="/dose.json"]', (a) => fetch(a.href).then((r) => r.text()));
  assert.equal(json, cli(...args, '--format', 'json'));
  const totals = JSON.parse(json);
  assert.ok(JSON.stringify(totals).includes('Co-60'));
  await (await page.$('.result')).screenshot({ path: join(out, 'dose.png') });
  await page.close();
});

counted('the report prints to PDF', async () => {
  const page = await browser.newPage();
  let answer = await page.goto(origin + '/report?n=Cs-137');
  let printed = 'the report';
  if (answer.status() === 404) {
    // Without a report command in this build, the nuclide's page is the printed document.
    assert.match(await page.content(), /not available in this build/);
    answer = await page.goto(origin + '/nuclide/Cs-137');
    printed = "the nuclide's page (no report in this build)";
  }
  assert.equal(answer.status(), 200);
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  writeFileSync(join(out, 'report.pdf'), pdf);
  const pages = (Buffer.from(pdf).toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  console.log(`printed ${printed}: ${pages} page(s)`);
  assert.ok(pages >= 1);
  await page.close();
});
