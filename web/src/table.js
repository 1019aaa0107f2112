// table.js - the keyword table that the page converts with: the example,
// or the user's own keyword list (compiled by lexikeys) or keyword file,
// the last one chosen kept in local storage for the next visit.
import exampleTable from 'lexicrunch-build/keywords.bin';
import exampleList from 'lexicrunch-examples/keywords.txt';

const Stored = 'lexicrunch.table';

// A choice: { kind: 'example' | 'list' | 'file', name, list (the list's
// text, for a list), bytes (the keyword file, for a file and the example) }.
export function exampleChoice() {
  return { kind: 'example', name: 'keywords.txt', list: exampleList, bytes: exampleTable };
}

function toBase64(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

function fromBase64(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

// The choice kept from the last visit, or the example.
export function rememberedChoice() {
  try {
    const kept = JSON.parse(localStorage.getItem(Stored));
    if (kept?.kind === 'list' && typeof kept.list === 'string')
      return { kind: 'list', name: String(kept.name), list: kept.list };
    if (kept?.kind === 'file' && typeof kept.bytes === 'string')
      return { kind: 'file', name: String(kept.name), bytes: fromBase64(kept.bytes) };
  } catch {
    // nothing kept, or not by this page: the example
  }
  return exampleChoice();
}

export function rememberChoice(choice) {
  try {
    if (choice.kind === 'example') localStorage.removeItem(Stored);
    else localStorage.setItem(Stored, JSON.stringify(choice.kind === 'list'
      ? { kind: 'list', name: choice.name, list: choice.list }
      : { kind: 'file', name: choice.name, bytes: toBase64(choice.bytes) }));
  } catch {
    // storage full or refused: the choice lasts for this visit
  }
}

const ByteOrderMark = [0xEF, 0xBB, 0xBF];

// A keyword file begins with a start byte (bit 7 set); a keyword list, text,
// doesn't, but for a UTF-8 byte-order mark, which lexikeys refuses at its
// place.
export function isKeywordFile(bytes) {
  const marked = ByteOrderMark.every((byte, at) => bytes[at] === byte);
  return bytes.length > 0 && (bytes[0] & 0x80) !== 0 && !marked;
}
