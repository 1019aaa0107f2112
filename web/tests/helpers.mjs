// helpers.mjs - what the page's tests share: the build's programs run as
// processes on files in a folder of their own, the same runs made in the
// page through window.Lexicrunch.run, and the page opened in Chromium.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openPage, startChromium } from './browser.mjs';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the test through CTest`);
  return value;
}

export const buildDir = setting('LEXICRUNCH_BUILD');
export const sourceDir = setting('LEXICRUNCH_SOURCE');
export const shotsDir = setting('LEXICRUNCH_SHOTS');
export const pageUrl = pathToFileURL(setting('LEXICRUNCH_PAGE')).href;
export const casesProgram = setting('LEXICRUNCH_CASES');

export const consolePrograms = {
  lexicrunch: join(buildDir, 'lexicrunch'),
  lexikeys: join(buildDir, 'lexikeys', 'lexikeys'),
  lexilist: join(buildDir, 'lexilist', 'lexilist'),
  lexinum: join(buildDir, 'lexinum', 'lexinum'),
};

export const exampleTable = () => readFileSync(join(buildDir, 'keywords.bin'));
export const example = (name) => readFileSync(join(sourceDir, 'examples', name));

export function hex(bytes) {
  return Buffer.from(bytes).toString('hex');
}

export function fromHex(spaced) {
  return Buffer.from(spaced.replace(/ /g, ''), 'hex');
}

// The regular files of folder by name.
function filesIn(folder) {
  const files = {};
  for (const name of readdirSync(folder))
    if (statSync(join(folder, name)).isFile()) files[name] = readFileSync(join(folder, name));
  return files;
}

// Runs the console program on files (name: bytes; a name ending in / a
// folder) in a new folder with the variables of env set, as run() runs it in
// the page: { status, stdout, stderr, files }, the bytes as hexadecimal.
export function runConsole({ program, args, files = {}, stdin = '', env = {} }) {
  const folder = mkdtempSync(join(tmpdir(), 'lexicrunch-web-'));
  try {
    for (const [name, bytes] of Object.entries(files)) {
      if (name.endsWith('/')) mkdirSync(join(folder, name));
      else writeFileSync(join(folder, name), bytes);
    }
    const environment = { ...process.env, ...env };
    if (!('LEXICRUNCH_KEYWORDS' in env)) delete environment.LEXICRUNCH_KEYWORDS;   // the page has none either
    const run = spawnSync(consolePrograms[program], args, { cwd: folder, input: stdin,
      env: environment, maxBuffer: 64 << 20 });
    if (run.error) throw run.error;
    return { status: run.status, stdout: hex(run.stdout), stderr: hex(run.stderr),
      files: Object.fromEntries(Object.entries(filesIn(folder)).map(([name, bytes]) => [name, hex(bytes)])) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The same runs in the page, all in one go, answered alike.
export async function runInPage(page, runs) {
  const sent = runs.map(({ program, args, files = {}, stdin = '', env = {} }) => ({ program, args, env, stdin: hex(stdin),
    files: Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, bytes === null ? null : hex(bytes)])) }));
  return page.evaluate(async (runs) => {
    const toHex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
    const fromHex = (text) => Uint8Array.from(text.match(/../g) ?? [], (pair) => parseInt(pair, 16));
    const answers = [];
    for (const { program, args, env, files, stdin } of runs) {
      const laid = Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, bytes === null ? new Uint8Array() : fromHex(bytes)]));
      const result = await window.Lexicrunch.run(program, args, { files: laid, env, stdin: fromHex(stdin) });
      answers.push({ status: result.status, stdout: toHex(result.stdout), stderr: toHex(result.stderr),
        files: Object.fromEntries(Object.entries(result.files).map(([name, bytes]) => [name, toHex(bytes)])) });
    }
    return answers;
  }, sent);
}

// Chromium with the page open and ready; close() ends both.
export async function withPage() {
  const chromium = await startChromium();
  const page = await openPage(chromium.browser, pageUrl);
  await page.waitForSelector('body[data-ready]');
  return { page, browser: chromium.browser, close: chromium.close };
}
