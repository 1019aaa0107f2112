// web.mjs BUILD WORK ROUNDS - the page's conversion of WORK/rising.bas with
// BUILD/keywords.bin against BUILD/lexicrunch's, ROUNDS runs of each taking
// turns; prints the medians and their ratio. bench/web.sh runs it.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openPage, startChromium } from '../web/tests/browser.mjs';

const [build, work, roundsGiven] = process.argv.slice(2);
const rounds = Number(roundsGiven);
const listing = readFileSync(join(work, 'rising.bas'));
const table = readFileSync(join(build, 'keywords.bin'));

function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// One console run, its wall time in milliseconds, process start included.
function onConsole() {
  const start = process.hrtime.bigint();
  const run = spawnSync(join(build, 'lexicrunch'), ['-q', 'rising.bas', 'rising.img', join(build, 'keywords.bin')],
    { cwd: work });
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`lexicrunch ended with status ${run.status}`);
  return took;
}

// One run in the page of what, 'convert' or 'start' (lexicrunch --version,
// an instance's start and end alone), its time in milliseconds as the page
// measures it, and the image of a conversion.
function inPage(page, what) {
  return page.evaluate(async (what, listing, table) => {
    const bytes = (list) => Uint8Array.from(list);
    const start = performance.now();
    const result = what === 'convert'
      ? await window.Lexicrunch.convert(bytes(listing), bytes(table), { name: 'rising.bas', quiet: true })
      : await window.Lexicrunch.run('lexicrunch', ['--version']);
    const took = performance.now() - start;
    return { took, status: result.status, image: result.image ? Array.from(result.image) : null };
  }, what, [...listing], [...table]);
}

const chromium = await startChromium();
try {
  const page = await openPage(chromium.browser, pathToFileURL(join(build, 'web', 'index.html')).href);
  await page.waitForSelector('body[data-ready]');
  const first = await inPage(page, 'convert');
  onConsole();
  if (first.status !== 0 || Buffer.compare(Buffer.from(first.image), readFileSync(join(work, 'rising.img'))) !== 0)
    throw new Error('the page made another image than lexicrunch');
  const times = { console: [], page: [], start: [] };
  for (let round = 0; round < rounds; round++) {
    times.console.push(onConsole());
    times.page.push((await inPage(page, 'convert')).took);
    times.start.push((await inPage(page, 'start')).took);
  }
  if (page.errors.length) throw page.errors[0];
  const [consoleTime, pageTime, startTime] = [median(times.console), median(times.page), median(times.start)];
  const row = (what, ms, ratio) => console.log(`| ${what} | ${ms.toFixed(2)} | ${ratio} |`);
  console.log(`The rising listing, ${listing.length.toLocaleString('en')} bytes, to an image of `
    + `${first.image.length.toLocaleString('en')} bytes; medians of ${rounds} runs each:\n`);
  console.log('| run | median ms | ratio |\n|---|---|---|');
  row('`lexicrunch -q` on the console, process start included', consoleTime, '1x');
  row('`Lexicrunch.convert` in the page, a fresh instance included', pageTime, `${(pageTime / consoleTime).toFixed(2)}x`);
  row('of which an instance\'s start and end alone (`lexicrunch --version`)', startTime, '');
} finally {
  await chromium.close();
}
