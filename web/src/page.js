// page.js - the page: the listing, the keyword table and the image, each
// run of a program through window.Lexicrunch (lexicrunch.js), its messages
// marked where they point and what it printed shown as it printed it.
import './style.css';
import exampleListing from 'lexicrunch-examples/example.bas';
import * as Lexicrunch from './lexicrunch.js';
import { createEditor, goTo, markMessages, setText, textOf } from './editor.js';
import { drawImage } from './drawing.js';
import { keywordsOf } from './image.js';
import { decodeFile, encodeText } from './text.js';
import { exampleChoice, isKeywordFile, rememberChoice, rememberedChoice } from './table.js';

window.Lexicrunch = Lexicrunch;

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();

const state = {
  encoding: 'utf-8',   // how the listing editor's text is written as bytes
  table: null,         // the choice of table.js
  tableBytes: null,    // the keyword file converted with; null while the list is refused
  tableEncoding: 'utf-8',
  image: null,         // the image drawn: { bytes, name, listing, listingName }
};

// Runs work, an answer to something the user did; a fault of the page's
// own (a run that the module could not finish) is said where runs are, and
// thrown on. The body's data-busy says how many are under way and data-done
// how many have finished, for scripts that wait for the page.
let busy = 0, done = 0;
async function act(work) {
  document.body.dataset.busy = ++busy;
  try {
    await work();
  } catch (error) {
    showNote(`The page could not finish this: ${error.message ?? error}`);
    throw error;
  } finally {
    document.body.dataset.busy = --busy;
    document.body.dataset.done = ++done;
  }
}

// An event's handler that runs as one act.
const acting = (work) => (...args) => act(() => work(...args));

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// --- What the runs say -----------------------------------------------------

// The command as a shell would take it, each argument quoted where needed.
function commandLine(command) {
  return command.map((part) => (/^[\w.,@%+=:/-]+$/.test(part) ? part : `'${part.replace(/'/g, "'\\''")}'`))
    .join(' ');
}

// What a run printed, both streams in the order printed, after its command
// and before its status.
function showRun(result) {
  const log = $('run-log');
  log.replaceChildren(element('span', 'command', `$ ${commandLine(result.command)}\n`),
    ...result.log.map(({ stream, text }) => element('span', stream, text)),
    element('span', result.status === 0 ? 'status' : 'status failed', `exit status ${result.status}`));
}

// The messages of a run as a list under its editor; a click on a place
// goes there, unless onPick is null (the text they are about was replaced).
function listMessages(list, name, messages, onPick) {
  list.replaceChildren(...messages.map((message) => {
    const item = element('li', message.warning ? 'warning' : 'error');
    const place = element(onPick ? 'button' : 'span', 'place', `${name}:${message.line}:${message.column}`);
    place.title = message.said;
    if (onPick) {
      place.type = 'button';
      place.addEventListener('click', () => onPick(message));
    }
    item.append(place, element('span', 'text', message.text));
    return item;
  }));
}

// --- The listing -----------------------------------------------------------

let listingEditor;

function listingName() {
  return $('listing-name').value.trim() || 'listing.bas';
}

function listingBytes() {
  return encodeText(textOf(listingEditor), state.encoding);
}

function showListingMessages(result, replaced = false) {
  markMessages(listingEditor, replaced ? [] : result.messages, state.encoding);
  listMessages($('messages'), listingName(), result.messages,
    replaced ? null : ({ line, column }) => goTo(listingEditor, line, column, state.encoding));
}

function putIntoEditor(bytes, name) {
  const { text, encoding } = decodeFile(bytes);
  state.encoding = encoding;
  setText(listingEditor, text);
  $('listing-name').value = name;
}

// The keyword file to run with; none, and a note saying why, while the
// keyword list is refused.
function tableOrNote() {
  if (!state.tableBytes)
    showNote('The keyword list is refused (see its messages): mend it, or choose the example.');
  return state.tableBytes;
}

async function convert() {
  if (!tableOrNote()) return;
  const result = await Lexicrunch.convert(listingBytes(), state.tableBytes, { name: listingName(),
    tableName: tableFileName(), escapes: $('escapes').checked });
  showRun(result);
  showListingMessages(result);
  if (result.image) await showImage(result.image, result.imageName);
}

function showNote(text) {
  $('run-log').replaceChildren(element('span', 'status failed', text));
}

// lexinum, one of its ways, from the editor into the editor.
async function renumber(way) {
  if (!tableOrNote()) return;
  const numberOf = (id) => $(id).value.trim() || undefined;
  const jumps = $('jumps').value.trim();   // '' as typed: a program without jumps, as on the command line
  const result = await Lexicrunch.number(listingBytes(), state.tableBytes, { name: listingName(),
    tableName: tableFileName(), way, start: way === 'unnumber' ? undefined : numberOf('start'),
    step: way === 'unnumber' ? undefined : numberOf('step'),
    jumps: way === 'number' || !jumps ? undefined : jumps === "''" ? [] : jumps.split(/\s*,\s*/),
    escapes: way !== 'number' && $('escapes').checked });
  showRun(result);
  if (result.text) putIntoEditor(result.text, way === 'renumber' ? listingName() : result.textName);
  showListingMessages(result, result.text !== null);
}

// --- The image -------------------------------------------------------------

async function showImage(bytes, name) {
  state.image = { bytes, name };
  $('image-name').textContent = name;
  $('download-image').disabled = false;
  $('download-image').title = `Download ${name}: the image as lexicrunch wrote it`;
  draw();
  await listImage();
}

function draw() {
  if (state.image) drawImage($('drawing'), state.image.bytes, keywordsOf(state.tableBytes), { onPick: pickLine });
}

// A record clicked: its line in the listing, when the editor has it.
function pickLine(record) {
  const lines = textOf(listingEditor).split('\n');
  const at = lines.findIndex((line) => Number(/^\s*(\d+)/.exec(line)?.[1]) === record.number);
  if (at >= 0) goTo(listingEditor, at + 1, 1, state.encoding);
}

async function listImage() {
  if (!state.image) return;
  const result = await Lexicrunch.list(state.image.bytes, state.tableBytes, { name: state.image.name,
    tableName: tableFileName(), lower: $('lower').checked, tokens: $('tokens').checked,
    strict: $('strict').checked });
  state.image.listing = result.listing;
  state.image.listingName = result.listingName;
  $('image-listing').textContent = result.listing ? decodeFile(result.listing).text : '';
  $('list-into-editor').disabled = !result.listing;
  const reports = result.errors.trimEnd().split('\n').filter((line) => line !== '');
  $('list-reports').replaceChildren(...reports.map((line) =>
    element('li', /warning: /.test(line) || result.status === 0 ? 'report' : 'error', line)),
    ...(result.status === 0 ? [] : [element('li', 'error', `lexilist: exit status ${result.status}`)]));
}

function download(bytes, name) {
  const link = element('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// --- The keyword table -----------------------------------------------------

let tableEditor;
let compiling = 0;   // the latest compilation; an older one's answer is dropped
let suppressTableChange = false;   // the page, not the user, sets the list's text
let tableTimer;

function tableFileName() {
  return state.table.kind === 'file' ? state.table.name : state.table.name.replace(/\.[^.]*$/, '') + '.bin';
}

function showTableState(text) {
  $('table-state').textContent = text;
}

function describeTable() {
  const { kind, name } = state.table;
  if (!state.tableBytes) return `${name}: refused by lexikeys, see below`;
  const count = keywordsOf(state.tableBytes).filter((keyword) => keyword !== '').length;
  const what = kind === 'example' ? 'the example keyword list' : kind === 'list' ? 'your keyword list'
    : 'your keyword file';
  return `${what}, ${name}: ${count} keywords, ${state.tableBytes.length} bytes`;
}

// The messages of lexikeys about the list in the table's editor, named name.
function tableMessages(result, name, messages = result.messages) {
  markMessages(tableEditor, messages, state.tableEncoding);
  listMessages($('table-messages'), name, messages,
    ({ line, column }) => goTo(tableEditor, line, column, state.tableEncoding));
  if (result.status !== 0 && result.messages.length === 0)
    $('table-messages').replaceChildren(element('li', 'error', result.errors.trim()));
}

// The list in the table's editor, compiled by lexikeys: the table while it
// is refused is none.
async function compileList() {
  const mine = ++compiling;
  const name = state.table.name;
  const result = await Lexicrunch.keys(encodeText(textOf(tableEditor), state.tableEncoding), { name });
  if (mine !== compiling) return;
  state.tableBytes = result.table;
  tableMessages(result, name);
  showTableState(describeTable());
  $('download-table').disabled = !state.tableBytes;
}

// Takes choice as the table: a list is compiled, a keyword file shown as
// the list that lexikeys writes of it, if it can.
async function chooseTable(choice, remember = true) {
  state.table = choice;
  if (remember) rememberChoice(choice);
  compiling++;
  if (choice.kind === 'file') {
    state.tableBytes = choice.bytes;
    const result = await Lexicrunch.keys(choice.bytes, { name: choice.name, back: true });
    suppressTableChange = true;
    setText(tableEditor, result.list ? decoder.decode(result.list) : '');
    suppressTableChange = false;
    // lexikeys warns about the list it writes, at its lines.
    tableMessages(result, result.listName, Lexicrunch.messagesAbout(result.listName, result.log));
    showTableState(describeTable() + (result.list ? '' : ' (no list can be written of it)'));
  } else {
    state.tableEncoding = 'utf-8';
    suppressTableChange = true;
    setText(tableEditor, choice.list);
    suppressTableChange = false;
    await compileList();
  }
  $('download-table').disabled = !state.tableBytes;
  if (state.image) await showImage(state.image.bytes, state.image.name);
}

// An edit of the list makes it the user's own list, compiled a moment after
// the typing stops.
function tableEdited() {
  if (suppressTableChange) return;
  if (state.table.kind !== 'list') {
    const name = state.table.kind === 'file' ? state.table.name.replace(/\.[^.]*$/, '') + '.txt'
      : state.table.name;
    state.table = { kind: 'list', name, list: '' };
  }
  if (tableTimer === undefined) document.body.dataset.busy = ++busy;   // the compilation to come
  clearTimeout(tableTimer);
  tableTimer = setTimeout(() => {
    tableTimer = undefined;
    document.body.dataset.busy = --busy;
    act(async () => {
      state.table.list = textOf(tableEditor);
      rememberChoice(state.table);
      await compileList();
    });
  }, 250);
}

async function openTable(bytes, name) {
  if (isKeywordFile(bytes)) return chooseTable({ kind: 'file', name, bytes });
  const { text, encoding } = decodeFile(bytes);
  await chooseTable({ kind: 'list', name, list: text });
  state.tableEncoding = encoding;
}

// --- Files: opened, dropped ------------------------------------------------

const opens = {
  listing: (bytes, name) => {
    putIntoEditor(bytes, name);
    markMessages(listingEditor, [], state.encoding);
  },
  image: showImage,
  table: openTable,
};

async function readFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

function chooser(button, input, kind) {
  $(button).addEventListener('click', () => $(input).click());
  $(input).addEventListener('change', acting(async () => {
    const [file] = $(input).files;
    if (file) await opens[kind](await readFile(file), file.name);
    $(input).value = '';
  }));
}

// What a file dropped outside the three panels is, by its name.
function kindByName(name) {
  return /\.img$/i.test(name) ? 'image' : /\.bin$/i.test(name) ? 'table' : 'listing';
}

function acceptDrops() {
  const panelOf = (event) => event.target.closest?.('[data-drop]');
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.querySelectorAll('[data-drop]').forEach((panel) =>
      panel.classList.toggle('dropping', panel === panelOf(event)));
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) document.querySelectorAll('.dropping').forEach((p) => p.classList.remove('dropping'));
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();   // the editors would insert the file's text where it fell
    document.querySelectorAll('.dropping').forEach((panel) => panel.classList.remove('dropping'));
    const [file] = event.dataTransfer.files;
    if (!file) return;
    const kind = panelOf(event)?.dataset.drop ?? kindByName(file.name);
    act(async () => opens[kind](await readFile(file), file.name));
  }, true);
}

// --- The start -------------------------------------------------------------

function wire() {
  $('convert').addEventListener('click', acting(convert));
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      act(convert);
    }
  }, true);
  $('example-listing').addEventListener('click', acting(() => opens.listing(encodeText(exampleListing), 'example.bas')));
  for (const way of ['number', 'unnumber', 'renumber'])
    $(way).addEventListener('click', acting(() => renumber(way)));
  $('download-image').addEventListener('click', acting(() => download(state.image.bytes, state.image.name)));
  $('download-table').addEventListener('click', acting(() => download(state.tableBytes, tableFileName())));
  for (const option of ['lower', 'tokens', 'strict']) $(option).addEventListener('change', acting(listImage));
  $('list-into-editor').addEventListener('click', acting(() => opens.listing(state.image.listing,
    state.image.listingName)));
  $('example-table').addEventListener('click', acting(() => chooseTable(exampleChoice())));
  chooser('open-listing', 'listing-file', 'listing');
  chooser('open-image', 'image-file', 'image');
  chooser('open-table', 'table-file', 'table');
  acceptDrops();
  let width = 0;
  new ResizeObserver(([entry]) => {   // the drawing fits the panel's width
    if (Math.abs(entry.contentRect.width - width) < 1) return;
    width = entry.contentRect.width;
    draw();
  }).observe($('drawing'));
}

async function start() {
  listingEditor = createEditor($('listing-editor'), { text: exampleListing, label: 'The listing',
    listing: true });
  tableEditor = createEditor($('table-editor'), { label: 'The keyword list, one keyword a line',
    onChange: tableEdited });
  wire();
  await Lexicrunch.ready();
  await chooseTable(rememberedChoice(), false);
  await convert();
}

act(start).then(() => { document.body.dataset.ready = 'true'; });
