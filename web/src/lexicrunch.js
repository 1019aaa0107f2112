// lexicrunch.js - the page's API, window.Lexicrunch: the four programs run
// as processes are, each run on a fresh instance of the one WebAssembly
// module (its memory, its file system, its standard streams), with its
// arguments and files, answering its exit status, what it printed and the
// files it left. docs/web.md describes it.
import LexicrunchPrograms from 'lexicrunch-build/web/programs.js';
import moduleBytes from 'lexicrunch-build/web/programs.wasm';

const Folder = '/files';   // the runs' current folder, which holds their files

let compiled;   // the module, compiled once for every run

function compiledModule() {
  compiled ??= WebAssembly.compile(moduleBytes);
  return compiled;
}

function bytesOf(data) {
  return typeof data === 'string' ? new TextEncoder().encode(data) : data;
}

// A reader of bytes for a standard input: the next byte, null at the end.
function reader(bytes) {
  let at = 0;
  return () => (at < bytes.length ? bytes[at++] : null);
}

// Bytes written to a stream, kept as they come, and each in the run's log of
// both streams, in the order they were printed.
function writer(log, stream) {
  const bytes = [];
  const write = (byte) => {
    bytes.push(byte);
    const last = log[log.length - 1];
    if (last && last.stream === stream) last.bytes.push(byte);
    else log.push({ stream, bytes: [byte] });
  };
  write.bytes = bytes;
  return write;
}

function layOut(fs, files) {
  for (const [name, data] of Object.entries(files)) {
    if (name.endsWith('/')) fs.mkdir(name.slice(0, -1));
    else fs.writeFile(name, bytesOf(data));
  }
}

// The regular files in the run's folder after it, by name.
function filesLeft(fs) {
  const files = {};
  for (const name of fs.readdir('.')) {
    if (name !== '.' && name !== '..' && fs.isFile(fs.stat(name).mode))
      files[name] = fs.readFile(name);
  }
  return files;
}

const decoder = new TextDecoder();

// Runs program (lexicrunch, lexikeys, lexilist or lexinum) with args, in a
// folder holding files (name: bytes or text; a name ending in / is an empty
// folder), with stdin as its standard input and the variables of env (name:
// value) in its environment besides the module's own. Resolves to its exit status,
// its standard output and error as bytes, both streams as they were printed
// (log, text) and every file in the folder after the run. A run that the
// module itself can't finish (out of memory in the page) rejects.
export async function run(program, args = [], { files = {}, stdin = new Uint8Array(), env = {} } = {}) {
  const module = await compiledModule();
  const log = [];
  const stdout = writer(log, 'stdout'), stderr = writer(log, 'stderr');
  const instance = await LexicrunchPrograms({
    thisProgram: program,
    stdin: reader(bytesOf(stdin)),
    stdout,
    stderr,
    preRun: [(started) => Object.assign(started.ENV, env)],
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((made) => receive(made));
      return {};
    },
  });
  const fs = instance.FS;
  fs.mkdir(Folder);
  fs.chdir(Folder);
  layOut(fs, files);
  const status = instance.callMain(args);
  return {
    status,
    stdout: Uint8Array.from(stdout.bytes),
    stderr: Uint8Array.from(stderr.bytes),
    log: log.map(({ stream, bytes }) => ({ stream, text: decoder.decode(Uint8Array.from(bytes)) })),
    files: filesLeft(fs),
  };
}

// The last part of a path, as a name in the run's folder.
function baseName(name) {
  const base = String(name).split(/[\\/]/).pop();
  return base === '' || base === '.' || base === '..' ? 'file' : base;
}

// name's stem with extension, unless that is one of taken; then with -2,
// -3, ... before the extension.
function outputName(name, extension, taken) {
  const stem = name.replace(/\.[^.]*$/, '') || name;
  let made = stem + extension;
  for (let n = 2; taken.includes(made); n++) made = `${stem}-${n}${extension}`;
  return made;
}

// The lines that a run printed, in the order it printed them, each with its
// stream.
function printedLines(log) {
  return log.flatMap(({ stream, text }) =>
    text.replace(/\n$/, '').split('\n').map((line) => ({ stream, line })));
}

// The messages of a run about the file named name: each line that begins
// with NAME:LINE: or NAME:LINE:COL:, with the line, the column (1 when not
// given), whether it is a warning, its text and the line as printed. The
// converter says a fault in a listing as a message followed by its place
// and the line's bytes: with converterPlaces, the text of a place that is no
// warning is the line printed before it.
export function messagesAbout(name, log, converterPlaces = false) {
  const lines = printedLines(log);
  const messages = [];
  lines.forEach(({ line }, at) => {
    if (!line.startsWith(name + ':')) return;
    const place = /^(\d+)(?::(\d+))?: (.*)$/.exec(line.slice(name.length + 1));
    if (!place) return;
    const [, lineNumber, column, rest] = place;
    const warning = rest.startsWith('warning: ');
    const text = warning ? rest.slice('warning: '.length)
      : converterPlaces && at > 0 ? lines[at - 1].line : rest;
    messages.push({ line: Number(lineNumber), column: Number(column ?? 1), warning, text, said: line });
  });
  return messages;
}

// Runs program with options on input, the file name (the last part of the
// path it is given), writing the file of name's stem and extension and
// reading the keyword file table (bytes, or null for none) named tableName.
// Answers the command run (the program's name and its arguments), its
// status, its streams as text, its messages about the input, the name
// written and its bytes (null when the run wrote none).
async function runOn(program, options, input, { name, table = null, tableName = 'keywords.bin',
  extension, converterPlaces = false }) {
  name = baseName(name);
  const files = { [name]: bytesOf(input) };
  let keywords = null;
  if (table) {
    keywords = baseName(tableName);
    if (keywords === name) keywords = outputName(keywords, '.bin', [name]);
    files[keywords] = bytesOf(table);
  }
  const written = outputName(name, extension, Object.keys(files));
  const args = [...options, '--', name, written, ...(keywords ? [keywords] : [])];
  const result = await run(program, args, { files });
  return {
    command: [program, ...args],
    status: result.status,
    output: decoder.decode(result.stdout),
    errors: decoder.decode(result.stderr),
    log: result.log,
    messages: messagesAbout(name, result.log, converterPlaces),
    written,
    bytes: result.files[written] ?? null,
  };
}

function flags(given) {
  return Object.entries(given).filter(([, on]) => on).map(([flag]) => flag);
}

// lexicrunch [-e] [-q] -- NAME IMAGE [TABLE]: listing and table (the keyword
// file; null for none, which converts without keywords) as Uint8Arrays,
// name the listing's file name. Resolves to { command, status, output,
// errors, log, messages, image, imageName }; image is null unless the run wrote it.
export async function convert(listing, table, { name = 'listing.bas', tableName, escapes = false,
  quiet = false } = {}) {
  const { written, bytes, ...done } = await runOn('lexicrunch',
    flags({ '-e': escapes, '-q': quiet }), listing,
    { name, table, tableName, extension: '.img', converterPlaces: true });
  return { ...done, image: bytes, imageName: written };
}

// lexilist [--lower] [--tokens] [--strict] -- IMAGE LISTING [TABLE].
// Resolves to { command, status, output, errors, log, messages, listing,
// listingName };
// with strict, status 3 comes with the listing written.
export async function list(image, table, { name = 'program.img', tableName, lower = false,
  tokens = false, strict = false } = {}) {
  const { written, bytes, ...done } = await runOn('lexilist',
    flags({ '--lower': lower, '--tokens': tokens, '--strict': strict }), image,
    { name, table, tableName, extension: '.bas' });
  return { ...done, listing: bytes, listingName: written };
}

// lexikeys -- LIST TABLE, or with back lexikeys --list -- TABLE LIST: input
// is the keyword list or, with back, the keyword file. Resolves to
// { command, status, output, errors, log, messages, table, tableName } or,
// with back, { ..., list, listName }.
export async function keys(input, { name = 'keywords.txt', back = false } = {}) {
  const { written, bytes, ...done } = await runOn('lexikeys', flags({ '--list': back }), input,
    { name, extension: back ? '.txt' : '.bin' });
  return back ? { ...done, list: bytes, listName: written } : { ...done, table: bytes, tableName: written };
}

// lexinum: way 'number' (a source to a listing), 'unnumber' (a listing to a
// source) or 'renumber' (a listing to a listing), with start, step, jumps
// (the keywords, an array) and escapes where the way takes them. Resolves to
// { command, status, output, errors, log, messages, text, textName }.
export async function number(input, table, { name = 'program.src', tableName, way = 'number',
  start, step, jumps, escapes = false } = {}) {
  const options = [...(way === 'number' ? [] : [`--${way}`]), ...flags({ '-e': escapes }),
    ...(start !== undefined ? ['--start', String(start)] : []),
    ...(step !== undefined ? ['--step', String(step)] : []),
    ...(jumps ? ['--jumps', jumps.join(',')] : [])];
  const { written, bytes, ...done } = await runOn('lexinum', options, input,
    { name, table, tableName, extension: way === 'unnumber' ? '.src' : '.bas',
      converterPlaces: way !== 'number' });
  return { ...done, text: bytes, textName: written };
}

// Resolves once the module is compiled, so that the first run is as quick
// as the others.
export function ready() {
  return compiledModule().then(() => undefined);
}
