// text.js - a file's bytes as an editor's text and the text back as the
// same bytes. A file that is valid UTF-8 is read as UTF-8; any other is read
// byte for byte (each byte the character of its value, 'bytes'), so that
// every byte comes back as it was. A character above 0xFF typed into such a
// text is written in UTF-8.
const utf8 = new TextDecoder('utf-8', { fatal: true });
const encoder = new TextEncoder();

export function decodeFile(bytes) {
  try {
    return { text: utf8.decode(bytes), encoding: 'utf-8' };
  } catch {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return { text, encoding: 'bytes' };
  }
}

// The bytes that character c (a code point) is written as.
function byteCount(c, encoding) {
  if (c < 0x80 || (encoding === 'bytes' && c <= 0xFF)) return 1;
  return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

export function encodeText(text, encoding) {
  if (encoding !== 'bytes') return encoder.encode(text);
  const parts = [];
  for (const character of text) {
    const c = character.codePointAt(0);
    parts.push(...(c <= 0xFF ? [c] : encoder.encode(character)));
  }
  return Uint8Array.from(parts);
}

// The offset in line's text of the character that holds byte column (the
// first byte's column is 1); the line's length when it has fewer bytes.
export function byteColumnOffset(line, column, encoding) {
  let bytes = 0, offset = 0;
  for (const character of line) {
    bytes += byteCount(character.codePointAt(0), encoding);
    if (bytes >= column) return offset;
    offset += character.length;
  }
  return line.length;
}
