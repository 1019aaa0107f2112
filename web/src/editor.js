// editor.js - the page's text editors (CodeMirror): the listing and the
// keyword list, with line numbers, the runs' messages marked at their
// places, and every byte of the text kept as it is: only a line feed ends a
// line, so a carriage return stays a character of its own, shown as such.
import { EditorState } from '@codemirror/state';
import {
  Decoration, EditorView, MatchDecorator, ViewPlugin, drawSelection, highlightActiveLine,
  highlightActiveLineGutter, highlightSpecialChars, keymap, lineNumbers,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { byteColumnOffset } from './text.js';

// A listing line's number and its strings, in colours of their own.
const listingMarks = new MatchDecorator({
  regexp: /^\d{1,5}|"[^"]*"?/g,
  decoration: (match) => Decoration.mark({ class: match[0][0] === '"' ? 'cm-string' : 'cm-number' }),
});
const listingHighlight = ViewPlugin.define((view) => ({
  decorations: listingMarks.createDeco(view),
  update(update) {
    this.decorations = listingMarks.updateDeco(update, this.decorations);
  },
}), { decorations: (plugin) => plugin.decorations });

// An editor in parent holding text, labelled label, the listing's marks
// with listing; onChange is called after every change of the text.
export function createEditor(parent, { text = '', label, listing = false, onChange }) {
  const extensions = [
    EditorState.lineSeparator.of('\n'),
    lineNumbers(),
    lintGutter(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    drawSelection(),
    highlightActiveLine(),
    // Enter puts in a line feed and nothing else: the indentation that an
    // editor copies would be bytes of the next line.
    keymap.of([{ key: 'Enter', run: insertNewline }, ...defaultKeymap, ...historyKeymap]),
    EditorView.contentAttributes.of({ 'aria-label': label, spellcheck: 'false' }),
    EditorView.updateListener.of((update) => { if (update.docChanged) onChange?.(); }),
  ];
  if (listing) extensions.push(listingHighlight);
  return new EditorView({ parent, state: EditorState.create({ doc: text, extensions }) });
}

export function textOf(view) {
  return view.state.doc.toString();
}

// Replaces the whole text, as one step that undo takes back.
export function setText(view, text) {
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

// The position of LINE:COL, COL counted in the bytes that encoding gives
// the line; the line's end when it has fewer.
function positionOf(view, line, column, encoding) {
  const doc = view.state.doc;
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  return at.from + byteColumnOffset(at.text, column, encoding);
}

// Marks each message ({ line, column, warning, text }) from its place to the
// end of its line.
export function markMessages(view, messages, encoding) {
  const diagnostics = messages.map(({ line, column, warning, text }) => {
    const from = positionOf(view, line, column, encoding);
    const end = view.state.doc.lineAt(from).to;
    return { from, to: Math.max(end, from), severity: warning ? 'warning' : 'error', message: text };
  });
  view.dispatch(setDiagnostics(view.state, diagnostics));
}

// Puts the cursor at LINE:COL and shows it.
export function goTo(view, line, column, encoding) {
  const at = positionOf(view, line, column, encoding);
  view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  view.focus();
}
