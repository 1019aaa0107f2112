// image.js - a program image read for its drawing: its line records (a
// two-byte link, a two-byte line number, the crunched text, a zero byte),
// the kind of every byte, and the keywords of the tokens from the keyword
// table. The drawing only shows; lexilist says what an image holds.

// The keywords of a keyword file, entry 1 first: each entry a byte with bit
// 7 set and the bytes below 0x80 after it; the last start byte ends the
// table.
export function keywordsOf(table) {
  const starts = [];
  table?.forEach((byte, at) => { if (byte & 0x80) starts.push(at); });
  const keywords = [];
  for (let n = 1; n < starts.length; n++) {
    const entry = table.subarray(starts[n - 1], starts[n]);
    keywords.push(String.fromCharCode(entry[0] & 0x7F, ...entry.subarray(1)).replace(/^\0/, ''));
  }
  return keywords;
}

// The keyword of a token value: entry n has the value (0x7F + n) mod 256.
export function keywordOf(keywords, value) {
  const entry = value >= 0x80 ? value - 0x7F : value + 0x81;
  return keywords[entry - 1] || null;
}

const Quote = 0x22, TwoByteMark = 0xFF;

// The kinds of a record's text bytes: a byte from 0x80 outside strings and
// comments is a token (0xFF and the byte after it one token when the table
// has keywords past entry 129, whose values take two bytes); REM and ' start
// a comment, which runs to the line's end.
function textKinds(text, keywords, into) {
  const twoByte = keywords.length > 129;
  let string = false, comment = false;
  for (let at = 0; at < text.length; at++) {
    const byte = text[at];
    if (comment || string) {
      into.push(comment ? 'comment' : 'string');
      string = string && byte !== Quote;
      continue;
    }
    if (byte === Quote) {
      string = true;
      into.push('string');
    } else if (byte >= 0x80) {
      const pair = twoByte && byte === TwoByteMark && text[at + 1] >= 0x80;
      const keyword = keywordOf(keywords, pair ? text[at + 1] & 0x7F : byte);
      comment = keyword === 'REM' || keyword === "'";
      into.push('token');
      if (pair) {
        into.push('token');
        at++;
      }
    } else {
      into.push(byte < 0x20 ? 'other' : 'text');
    }
  }
}

// The records of image (a Uint8Array) and the kind of each byte: 'link',
// 'number', 'token', 'text', 'string', 'comment', 'other' (a control byte
// in the text), 'zero' (a record's end, and the one byte of an empty
// program) and 'after' (bytes after a zero link, or a last record that the
// file cuts short).
export function readImage(image, keywords) {
  const kinds = [], records = [];
  let at = 0;
  if (image.length === 1 && image[0] === 0) return { kinds: ['zero'], records, end: 0 };
  while (image.length - at >= 5 && (image[at] | image[at + 1]) !== 0) {
    const zero = image.indexOf(0, at + 4);
    if (zero < 0) break;
    records.push({ offset: at, link: image[at] | image[at + 1] << 8,
      number: image[at + 2] | image[at + 3] << 8, size: zero + 1 - at });
    kinds.push('link', 'link', 'number', 'number');
    textKinds(image.subarray(at + 4, zero), keywords, kinds);
    kinds.push('zero');
    at = zero + 1;
  }
  while (kinds.length < image.length) kinds.push('after');
  return { kinds, records, end: at };
}

function hex(byte) {
  return byte.toString(16).toUpperCase().padStart(2, '0');
}

// A record's text as a line reads: keywords by name, characters as they
// are, other bytes as {#hh}.
export function recordText(image, record, keywords) {
  const text = image.subarray(record.offset + 4, record.offset + record.size - 1);
  const kinds = [];
  textKinds(text, keywords, kinds);
  let said = '';
  for (let at = 0; at < text.length; at++) {
    const byte = text[at];
    if (kinds[at] === 'token') {
      const pair = kinds[at + 1] === 'token' && byte === TwoByteMark && keywords.length > 129;
      const value = pair ? text[++at] & 0x7F : byte;
      said += keywordOf(keywords, value) ?? `{#${pair ? 'FF ' : ''}${hex(pair ? value | 0x80 : value)}}`;
    } else {
      said += byte >= 0x20 && byte < 0x7F ? String.fromCharCode(byte) : `{#${hex(byte)}}`;
    }
  }
  return said;
}

export function hexBytes(bytes) {
  return Array.from(bytes, hex).join(' ');
}
