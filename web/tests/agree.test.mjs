// agree.test.mjs - the page's build of the four programs against the
// console build: the whole-program cases that every build passes, then
// random inputs over every byte value and letter case, each run by both,
// which must answer the same status, standard output and error, and files.
// LEXICRUNCH_SEED repeats a run; the seed is in every failure.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { casesProgram, exampleTable, fromHex, hex, runConsole, runInPage, withPage } from './helpers.mjs';

const Seed = Number(process.env.LEXICRUNCH_SEED ?? Date.now() % 1000000);

// A small generator with a seed (mulberry32), the same sequence everywhere.
function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return {
    below,
    chance: (p) => next() < p,
    pick: (items) => items[below(items.length)],
    between: (low, high) => low + below(high - low + 1),
  };
}

const bytes = (...parts) => Buffer.concat(parts.map((part) =>
  typeof part === 'string' ? Buffer.from(part, 'latin1') : Buffer.from(part)));

// Every byte value once, in an order of the generator's.
function everyByte(r) {
  const all = Array.from({ length: 256 }, (_, k) => k);
  for (let k = 255; k > 0; k--) {
    const j = r.below(k + 1);
    [all[k], all[j]] = [all[j], all[k]];
  }
  return Buffer.from(all);
}

// text with each letter in either case.
function anyCase(r, text) {
  return text.replace(/[A-Za-z]/g, (c) => (r.chance(0.5) ? c.toUpperCase() : c.toLowerCase()));
}

const Words = ['PRINT', 'GOTO', 'GOSUB', 'GO', 'TO', 'REM', "'", 'THEN', 'IF', 'FOR', 'NEXT', 'LIST', 'RUN',
  'ELSE', 'RESTORE', 'INPUT', 'LET', 'DATA', 'END', 'AND', 'OR', 'FN', 'CHR$', 'SHOW', 'SHOWLN'];

// A keyword file of keywords, an empty one an unused slot, and the end mark.
function tableOf(keywords) {
  return bytes(...keywords.map((k) => (k === '' ? [0x80] : bytes([k.charCodeAt(0) | 0x80], k.slice(1)))), [0x80]);
}

function randomKeyword(r) {
  if (r.chance(0.5)) return r.pick(Words);
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ$#%(:=<>"\'0123456789 ';
  let keyword = '';
  for (let n = r.between(1, 6); n > 0; n--) keyword += r.pick(letters);
  return keyword;
}

function randomTable(r) {
  const kind = r.below(10);
  if (kind < 4) return exampleTable();
  if (kind === 4) return bytes(...Array.from({ length: r.between(0, 40) }, () => [r.below(256)]));
  if (kind === 5) return Buffer.alloc(0);
  const count = kind === 6 ? r.between(130, 255) : r.between(0, 40);
  return tableOf(Array.from({ length: count }, () => (r.chance(0.1) ? '' : randomKeyword(r))));
}

// A piece of a listing line's text.
function piece(r) {
  const kind = r.below(20);
  if (kind < 7) return anyCase(r, r.pick(Words));
  if (kind < 9) return ` ${r.between(0, 99999)}`;
  if (kind < 11) return `"${anyCase(r, randomKeyword(r))}${r.chance(0.8) ? '"' : ''}`;
  if (kind === 11) return bytes([r.below(256)]);
  if (kind === 12)
    return `{#${Array.from({ length: r.between(0, 3) }, () => r.below(256).toString(16).padStart(2, '0')).join(' ')}}`;
  if (kind === 13) return r.pick(['{#', '{#4', '{#4G}', '{# 41}', '{#41  42}', '{#}', '}']);
  if (kind === 14) return r.pick(['\r', '\x1A', '\t', '\0', ' ', ':']);
  if (kind === 15) return 'X'.repeat(r.pick([40, 40, 40, 249, 300, 520]));
  return anyCase(r, randomKeyword(r));
}

function lineNumber(r) {
  const kind = r.below(20);
  if (kind === 0) return '';
  if (kind === 1) return '0'.repeat(r.between(1, 3)) + r.between(0, 99);
  if (kind === 2) return String(r.between(0, 999999));
  return String(r.between(1, 65535));
}

function randomListing(r) {
  if (r.chance(0.05)) return bytes(everyByte(r));
  const lines = [];
  for (let n = r.chance(0.05) ? r.between(100, 400) : r.between(0, 12); n > 0; n--) {
    const parts = [lineNumber(r), r.pick(['', ' ', ' ', ' ', '  ', '\t'])];
    for (let k = r.between(0, 6); k > 0; k--) parts.push(piece(r));
    parts.push(r.pick(['\n', '\n', '\n', '\r\n', '\r', '']));
    lines.push(bytes(...parts));
  }
  if (r.chance(0.1)) lines.splice(r.below(lines.length + 1), 0, bytes(everyByte(r), '\n'));
  return bytes(...lines);
}

// A listing of rising lines that jump to each other, for lexinum's ways back.
function jumpingListing(r) {
  const numbers = Array.from({ length: r.between(1, 12) }, (_, k) => (k + 1) * r.pick([1, 5, 10]));
  return bytes(...numbers.map((number) => {
    const jump = `${anyCase(r, r.pick(['GOTO', 'GOSUB', 'THEN', 'RUN', 'RESTORE', 'LIST', 'ELSE']))} ${r.chance(0.8) ? r.pick(numbers) : r.between(1, 9999)}`;
    const extra = r.chance(0.3) ? `,${r.pick(numbers)}` : '';
    const text = r.chance(0.3) ? piece(r) : '';
    return bytes(`${number} `, jump, extra, text, r.chance(0.2) ? ' @x' : '', '\n');
  }));
}

function randomSource(r) {
  const labels = ['a', 'loop', '_x1', 'Top'];
  const lines = [];
  for (let n = r.between(0, 14); n > 0; n--) {
    const parts = [r.pick(['', '', '  ', '\t'])];
    if (r.chance(0.2)) parts.push(String(r.between(0, 70000)), ' ');
    if (r.chance(0.3)) parts.push(`@${r.pick(labels)}:`, r.pick(['', ' ']));
    if (r.chance(0.1)) parts.push('@|');
    if (r.chance(0.1)) parts.push('# a note');
    for (let k = r.between(0, 4); k > 0; k--)
      parts.push(r.chance(0.3) ? r.pick([`@${r.pick(labels)}`, `@{${r.pick(labels)}}`, '@', '@9']) : piece(r));
    parts.push(r.pick(['\n', '\n', '\\\n', '\r\n', '']));
    lines.push(bytes(...parts));
  }
  return bytes(...lines);
}

// A keyword list: most of them clean (keywords in capitals, empty slots),
// the others with lines that lexikeys refuses or warns of.
function randomList(r) {
  const clean = r.chance(0.6);
  const lines = [];
  if (!clean && r.chance(0.1)) lines.push(bytes([0xEF, 0xBB, 0xBF]));
  for (let n = r.chance(0.05) ? r.between(250, 300) : r.between(0, 30); n > 0; n--) {
    const line = r.chance(0.15) ? '' : clean || r.chance(0.7) ? r.pick(Words)
      : r.chance(0.5) ? anyCase(r, randomKeyword(r))
        : bytes(...Array.from({ length: r.between(1, 8) }, () => [r.chance(0.7) ? r.between(0x20, 0x7E) : r.below(256)]));
    lines.push(bytes(line, r.pick(['\n', '\n', '\r\n'])));
  }
  if (!clean && r.chance(0.1)) lines.push(bytes('X'.repeat(260), '\n'));
  return bytes(...lines);
}

function randomImage(r, images) {
  const kind = r.below(4);
  if (kind === 0 || images.length === 0) return bytes(...Array.from({ length: r.between(0, 200) }, () => [r.below(256)]));
  const image = Buffer.from(r.pick(images));
  if (kind === 1) for (let k = r.between(1, 4); k > 0; k--) image[r.below(image.length)] = r.below(256);
  if (kind === 2) return image.subarray(0, r.below(image.length + 1));
  return image;
}

function someOf(r, options) {
  return options.filter(() => r.chance(0.3));
}

function convertCase(r) {
  const table = randomTable(r);
  const named = r.chance(0.9);
  return { program: 'lexicrunch', args: [...someOf(r, ['-e', '-q']), 'IN.BAS', 'OUT.IMG', ...(named ? ['KW.BIN'] : [])],
    files: { 'IN.BAS': randomListing(r), ...(named ? { 'KW.BIN': table } : {}) } };
}

function listCase(r, images) {
  const view = r.pick([[], [], ['--tokens'], ['--records']]);
  const lines = r.chance(0.15) ? ['--lines', r.pick(['10-100', '-50', '30-', '5', '9-1'])] : [];
  return { program: 'lexilist', args: [...someOf(r, ['--lower', '--strict']), ...view, ...lines, 'IN.IMG', 'OUT.BAS', 'KW.BIN'],
    files: { 'IN.IMG': randomImage(r, images), 'KW.BIN': randomTable(r) } };
}

function keysCase(r) {
  if (r.chance(0.3))
    return { program: 'lexikeys', args: ['--list', 'KW.BIN', 'LIST.TXT'], files: { 'KW.BIN': randomTable(r) } };
  return { program: 'lexikeys', args: ['LIST.TXT', 'KW.BIN'], files: { 'LIST.TXT': randomList(r) } };
}

function numberCase(r) {
  const table = { 'KW.BIN': randomTable(r) };
  const numbers = [...(r.chance(0.3) ? ['--start', r.pick(['1', '100', '65535', '0', 'x'])] : []),
    ...(r.chance(0.3) ? ['--step', r.pick(['1', '5', '1000', '70000'])] : [])];
  if (r.chance(0.5))
    return { program: 'lexinum', args: [...numbers, 'IN.SRC', 'OUT.BAS', 'KW.BIN'], files: { 'IN.SRC': randomSource(r), ...table } };
  const way = r.pick(['--unnumber', '--renumber']);
  const jumps = r.chance(0.2) ? ['--jumps', r.pick(['GOTO', 'GOTO,GOSUB', 'NOPE'])] : [];
  const listing = r.chance(0.7) ? jumpingListing(r) : randomListing(r);
  return { program: 'lexinum', args: [way, ...someOf(r, ['-e']), ...(way === '--renumber' ? numbers : []), ...jumps,
    'IN.BAS', 'OUT.TXT', 'KW.BIN'], files: { 'IN.BAS': listing, ...table } };
}

function describeRun(run) {
  return `${run.program} ${run.args.join(' ')} with ${Object.entries(run.files)
    .map(([name, data]) => `${name} ${hex(data)}`).join(', ')}`;
}

// Runs every case in the page and on the console; the first that differ
// fail the test with the seed and their inputs.
async function agree(page, runs) {
  const inPage = await runInPage(page, runs);
  const differing = [];
  runs.forEach((run, k) => {
    const onConsole = runConsole(run);
    try {
      assert.deepEqual(inPage[k], onConsole);
    } catch (error) {
      differing.push(`${describeRun(run)}\n${error.message}`);
    }
  });
  assert.equal(differing.length, 0, `seed ${Seed}: ${differing.length} of ${runs.length} runs differ; the first:\n`
    + differing.slice(0, 3).join('\n\n'));
}

let opened;
before(async () => { opened = await withPage(); });
after(async () => {
  assert.deepEqual(opened.page.errors, [], 'the page threw');
  await opened.close();
});

describe('the page runs the programs as the console does', () => {
  test('every whole-program case, as the console test holds lexicrunch to it', async () => {
    const cases = JSON.parse(execFileSync(casesProgram, { maxBuffer: 64 << 20 }));
    const runs = cases.map((row) => ({ program: 'lexicrunch', args: row.args, env: row.env,
      files: Object.fromEntries(Object.entries(row.files).map(([name, data]) =>
        data === null ? [`${name}/`, null] : [name, fromHex(data)])) }));
    const answers = await runInPage(opened.page, runs);
    cases.forEach((row, k) => {
      const expected = { status: row.status, stdout: hex(fromHex(row.stdout)), stderr: hex(fromHex(row.stderr)) };
      const { status, stdout, stderr, files } = answers[k];
      assert.deepEqual({ status, stdout, stderr }, expected, row.name);
      if (row.output === undefined) return;
      const laidOut = Object.fromEntries(Object.entries(row.files).filter(([, data]) => data !== null)
        .map(([name, data]) => [name, hex(fromHex(data))]));
      if (row.status === 0) laidOut[row.output] = hex(fromHex(row.image));
      assert.deepEqual(files, laidOut, `${row.name}: the files after the run`);
    });
  });

  test('lexicrunch on random listings and keyword files', async () => {
    const r = random(Seed);
    await agree(opened.page, Array.from({ length: 300 }, () => convertCase(r)));
  });

  test('lexilist on random images, and images that lexicrunch wrote', async () => {
    const r = random(Seed + 1);
    const images = [];
    for (let k = 0; k < 60 && images.length < 30; k++) {
      const run = convertCase(r);
      const { status, files } = runConsole(run);
      if (status === 0) images.push(fromHex(files['OUT.IMG']));
    }
    await agree(opened.page, Array.from({ length: 300 }, () => listCase(r, images)));
  });

  test('lexikeys on random keyword lists and keyword files', async () => {
    const r = random(Seed + 2);
    await agree(opened.page, Array.from({ length: 300 }, () => keysCase(r)));
  });

  test('lexinum on random sources, and listings numbered back and anew', async () => {
    const r = random(Seed + 3);
    await agree(opened.page, Array.from({ length: 300 }, () => numberCase(r)));
  });
});
