// drawing.js - a program image drawn as a picture: every byte a cell in the
// colour of its kind, the records one after another, each a band that starts
// on a mark of its own; a bar of how much of the program memory the kinds
// fill; a hover that names a record's line, offset and bytes.
import { hexBytes, readImage, recordText } from './image.js';

export const ProgramMemory = 32764;   // the bytes of lines that an image may hold

export const Kinds = [
  ['link', 'link', '#8a94a6'],
  ['number', 'line number', '#e5a50a'],
  ['token', 'keyword token', '#7b4fd6'],
  ['text', 'text', '#2f9e69'],
  ['string', 'string', '#1c8fb8'],
  ['comment', 'comment', '#9aa3ad'],
  ['other', 'control byte', '#d4403a'],
  ['zero', 'end of line (0)', '#2b2f36'],
  ['after', 'after the program', '#e8776f'],
];
const Colour = Object.fromEntries(Kinds.map(([kind, , colour]) => [kind, colour]));

// The largest cell, from 14 pixels down, that lets count bytes fit in
// width and height; 2 at least.
function cellSize(count, width, height) {
  for (let size = 14; size > 2; size--) {
    const perRow = Math.floor(width / size);
    if (Math.ceil(count / perRow) * size <= height) return size;
  }
  return 2;
}

// Draws the image into canvas, width pixels wide and at most height high;
// answers what the hover needs.
function paint(canvas, read, count, width, height) {
  const size = cellSize(Math.max(count, 1), width, height);
  const perRow = Math.floor(width / size);
  const rows = Math.max(1, Math.ceil(count / perRow));
  const scale = window.devicePixelRatio || 1;
  canvas.width = perRow * size * scale;
  canvas.height = rows * size * scale;
  canvas.style.width = `${perRow * size}px`;
  canvas.style.height = `${rows * size}px`;
  const context = canvas.getContext('2d');
  context.scale(scale, scale);
  const gap = size >= 6 ? 1 : 0;
  const starts = new Set(read.records.map((record) => record.offset));
  read.kinds.forEach((kind, at) => {
    const x = (at % perRow) * size, y = Math.floor(at / perRow) * size;
    context.fillStyle = Colour[kind];
    const left = starts.has(at) ? Math.max(gap, 1) : 0;   // a record's first byte, marked
    context.fillRect(x + left, y + gap, size - left - gap * (kind === 'zero' ? 1 : 0), size - gap);
  });
  return { size, perRow };
}

// The record that holds byte at, or null.
function recordAt(records, at) {
  let low = 0, high = records.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1, record = records[middle];
    if (at < record.offset) high = middle - 1;
    else if (at >= record.offset + record.size) low = middle + 1;
    else return record;
  }
  return null;
}

// What the hover says of byte at of image.
function describe(image, read, keywords, at) {
  const record = recordAt(read.records, at);
  const kind = Kinds.find(([name]) => name === read.kinds[at])[1];
  const byte = `byte ${at} (0x${at.toString(16).toUpperCase()}): ${hexBytes([image[at]])}, ${kind}`;
  if (!record) return { title: read.kinds[at] === 'after' ? 'After the program' : 'Empty program', lines: [byte] };
  const bytes = image.subarray(record.offset, record.offset + record.size);
  const shown = bytes.length > 24 ? `${hexBytes(bytes.subarray(0, 24))} …` : hexBytes(bytes);
  return {
    title: `Line ${record.number}`,
    lines: [`offset ${record.offset} (0x${record.offset.toString(16).toUpperCase()}), ${record.size} bytes,`
      + ` link ${record.link.toString(16).toUpperCase()}`, recordText(image, record, keywords), shown, byte],
  };
}

// Totals of the kinds, for the bar: the lines' bytes by what they are.
function totals(read) {
  const sums = {};
  for (const kind of read.kinds) sums[kind] = (sums[kind] ?? 0) + 1;
  return sums;
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The legend of the kinds that the image holds.
function legend(sums) {
  const list = element('ul', 'legend');
  for (const [kind, name, colour] of Kinds) {
    if (!sums[kind]) continue;
    const item = element('li', '', `${name} ${sums[kind].toLocaleString('en')}`);
    const swatch = element('span', 'swatch');
    swatch.style.background = colour;
    item.prepend(swatch);
    list.append(item);
  }
  return list;
}

// The bar: the image's bytes against the program memory, by kind.
function fullness(image, sums) {
  const box = element('div', 'fullness');
  const bar = element('div', 'bar-track');
  bar.setAttribute('role', 'img');
  for (const [kind, name, colour] of Kinds) {
    if (!sums[kind]) continue;
    const part = element('span');
    part.style.background = colour;
    part.style.width = `${Math.min(100, (100 * sums[kind]) / ProgramMemory)}%`;
    part.title = `${name}: ${sums[kind].toLocaleString('en')} bytes`;
    bar.append(part);
  }
  const share = (100 * image.length) / ProgramMemory;
  const free = ProgramMemory - image.length;
  const said = `${image.length.toLocaleString('en')} of ${ProgramMemory.toLocaleString('en')} bytes`
    + ` (${share.toFixed(1)}%), ${free >= 0 ? `${free.toLocaleString('en')} free` : `${(-free).toLocaleString('en')} too many`}`;
  bar.setAttribute('aria-label', said);
  box.append(bar, element('span', 'bar-text', said));
  return box;
}

// Draws image (a Uint8Array) with the keywords of its table into box, a
// picture that fits its width and at most height pixels; onPick(record) is
// called when a record is clicked.
export function drawImage(box, image, keywords, { height = 260, onPick } = {}) {
  const read = readImage(image, keywords);
  const sums = totals(read);
  const canvas = element('canvas', 'image-canvas');
  const tip = element('div', 'tip');
  tip.hidden = true;
  const frame = element('div', 'canvas-frame');
  frame.append(canvas, tip);
  box.replaceChildren(fullness(image, sums), frame, legend(sums));
  const width = Math.max(120, frame.clientWidth || box.clientWidth);
  const { size, perRow } = paint(canvas, read, image.length, width, height);
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', `${read.records.length} lines drawn as bands of bytes`);
  const byteAt = (event) => {
    const bounds = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - bounds.left) / size);
    const at = Math.floor((event.clientY - bounds.top) / size) * perRow + column;
    return column < perRow && at >= 0 && at < image.length ? at : -1;
  };
  canvas.addEventListener('mousemove', (event) => {
    const at = byteAt(event);
    tip.hidden = at < 0;
    if (at < 0) return;
    const { title, lines } = describe(image, read, keywords, at);
    tip.replaceChildren(element('strong', '', title), ...lines.map((line) => element('div', '', line)));
    const bounds = frame.getBoundingClientRect();
    const x = event.clientX - bounds.left, y = event.clientY - bounds.top;
    tip.style.left = `${Math.min(x + 14, Math.max(0, bounds.width - tip.offsetWidth))}px`;
    tip.style.top = `${y + 18}px`;
  });
  canvas.addEventListener('mouseleave', () => { tip.hidden = true; });
  canvas.addEventListener('click', (event) => {
    const record = recordAt(read.records, byteAt(event));
    if (record) onPick?.(record);
  });
  return read;
}
