// page.test.mjs - the page as a person uses it, in Chromium: listings and
// keyword lists typed, files chosen and dropped, the buttons and Ctrl+Enter,
// the image downloaded; every answer held to the console programs' own.
// Screenshots of the page after a conversion are left in LEXICRUNCH_SHOTS.
import { after, before, beforeEach, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { casesProgram, example, exampleTable, fromHex, hex, runConsole, shotsDir, withPage } from './helpers.mjs';

const decode = (bytes) => Buffer.from(bytes).toString('latin1');

let opened, page, downloads;

before(async () => {
  opened = await withPage();
  page = opened.page;
  downloads = mkdtempSync(join(tmpdir(), 'lexicrunch-downloads-'));
  const cdp = await opened.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
});

after(async () => {
  await opened.close();
  rmSync(downloads, { recursive: true, force: true });
});

// Each test starts from the page as a new visit finds it.
beforeEach(async () => {
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector('body[data-ready]');
  page.errors.length = 0;
});

// Does what act does and waits until the page has finished all it started.
async function settle(act) {
  const before = await page.$eval('body', (body) => Number(body.dataset.done));
  await act();
  await page.waitForFunction((count) => Number(document.body.dataset.done) > count
    && document.body.dataset.busy === '0', {}, before);
}

// Replaces the text of the editor in selector by typing text.
async function typeInto(selector, text) {
  await page.click(`${selector} .cm-content`);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

// The text of the editor in selector, as its lines show it (every line of
// a short text is drawn).
const editorText = (selector) => page.$$eval(`${selector} .cm-line`, (shown) =>
  shown.map((line) => line.textContent).join('\n'));

async function setName(name) {
  await page.$eval('#listing-name', (input, value) => { input.value = value; }, name);
}

// Sets the check box id; one that the page answers at once is waited for.
async function setChecked(id, on, answered = false) {
  if (await page.$eval(`#${id}`, (box) => box.checked) === on) return;
  if (answered) await settle(() => page.click(`#${id}`));
  else await page.click(`#${id}`);
}

// A file chosen with the button whose input is id.
async function choose(id, name, bytes) {
  const folder = mkdtempSync(join(tmpdir(), 'lexicrunch-chosen-'));
  writeFileSync(join(folder, name), bytes);
  const input = await page.$(`#${id}`);
  await settle(() => input.uploadFile(join(folder, name)));
  rmSync(folder, { recursive: true, force: true });
}

// A file dropped on the element that selector finds.
async function drop(selector, name, bytes) {
  await settle(() => page.$eval(selector, (target, file, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(data)], file));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, [...bytes]));
}

// Clicks the download button and answers the file that Chromium saved.
async function downloaded(name) {
  rmSync(join(downloads, name), { force: true });
  await page.click('#download-image');
  const path = join(downloads, name);
  for (let tries = 0; tries < 100 && !existsSync(path); tries++) await new Promise((done) => setTimeout(done, 50));
  assert.ok(existsSync(path), `no download ${name} among ${readdirSync(downloads)}`);
  return readFileSync(path);
}

// What the last run printed, by stream, as the page shows it.
const printed = () => page.$eval('#run-log', (log) => ({
  stdout: [...log.querySelectorAll('.stdout')].map((part) => part.textContent).join(''),
  stderr: [...log.querySelectorAll('.stderr')].map((part) => part.textContent).join(''),
  status: log.querySelector('.status')?.textContent,
}));

// The messages listed under the editor in selector's panel, and the lines
// of the editor (counted from 1) that they are marked on.
const listed = (list) => page.$$eval(`${list} li`, (items) => items.map((item) => ({
  place: item.querySelector('.place')?.textContent, text: item.querySelector('.text')?.textContent ?? item.textContent,
  warning: item.classList.contains('warning') })));
const markedLines = (editor) => page.$$eval(`${editor} .cm-line`, (lines) => lines
  .map((line, at) => (line.querySelector('.cm-lintRange-error, .cm-lintRange-warning') ? at + 1 : 0))
  .filter((at) => at !== 0));

const lines = (text) => decode(text).trimEnd().split('\n').filter((line) => line !== '');

describe('the page', () => {
  test('the example list and listing, typed and converted with Ctrl+Enter, download as lexicrunch writes them', async () => {
    await typeInto('#table-editor', decode(example('keywords.txt')));
    await settle(() => {});   // the list compiles a moment after the typing
    await page.waitForFunction(() => /your keyword list/.test(document.getElementById('table-state').textContent));
    await typeInto('#listing-editor', decode(example('example.bas')));
    await settle(() => page.keyboard.down('Control').then(() => page.keyboard.press('Enter'))
      .then(() => page.keyboard.up('Control')));
    const console = runConsole({ program: 'lexicrunch', args: ['example.bas', 'example.img', 'keywords.bin'],
      files: { 'example.bas': example('example.bas'), 'keywords.bin': exampleTable() } });
    assert.equal(hex(await downloaded('example.img')), console.files['example.img']);
    assert.deepEqual(await printed(), { stdout: decode(fromHex(console.stdout)), stderr: '', status: 'exit status 0' });
    await page.click('#download-table');
    for (let tries = 0; tries < 100 && !existsSync(join(downloads, 'keywords.bin')); tries++)
      await new Promise((done) => setTimeout(done, 50));
    assert.equal(hex(readFileSync(join(downloads, 'keywords.bin'))), hex(exampleTable()), 'the typed list compiled');
    assert.deepEqual(page.errors, []);
  });

  test('rows of the whole-program cases, typed: the image, the messages as printed, an error marked at its line', async () => {
    const cases = JSON.parse(execFileSync(casesProgram, { maxBuffer: 64 << 20 }));
    for (const name of ['placed and replaced lines', 'escapes in text, strings and comments',
      'what is no escape stays as it stands', 'missing line number']) {
      const row = cases.find((found) => found.name === name);
      assert.ok(row, name);
      await choose('table-file', 'KW.BIN', fromHex(row.files['KW.BIN']));
      await setName('IN.BAS');
      await setChecked('escapes', row.args.includes('-e') || row.args.includes('--escapes'));
      await typeInto('#listing-editor', decode(fromHex(row.files['IN.BAS'])));
      await settle(() => page.click('#convert'));
      const shown = await printed();
      assert.deepEqual(shown, { stdout: decode(fromHex(row.stdout)), stderr: decode(fromHex(row.stderr)),
        status: `exit status ${row.status}` }, name);
      if (row.status === 0) assert.equal(hex(await downloaded('IN.img')), hex(fromHex(row.image)), name);
      // Each place that lexicrunch names is listed and marked: a warning with
      // its text, an error with the message printed before its place.
      const places = lines(fromHex(row.stderr)).map((line) => /^IN\.BAS:(\d+):(\d+): (.*)$/.exec(line))
        .filter((place) => place !== null);
      const said = lines(fromHex(row.stdout)).pop();
      assert.deepEqual(await listed('#messages'), places.map(([, line, column, text]) => ({
        place: `IN.BAS:${line}:${column}`, warning: text.startsWith('warning: '),
        text: text.startsWith('warning: ') ? text.slice('warning: '.length) : said })), name);
      assert.deepEqual(await markedLines('#listing-editor'), [...new Set(places.map(([, line]) => Number(line)))], name);
    }
    // A click on the error goes to its place.
    await page.click('#messages .place');
    assert.equal(await page.$$eval('#listing-editor .cm-line', (shown) =>
      shown.findIndex((line) => line.classList.contains('cm-activeLine')) + 1), 2);
    assert.deepEqual(page.errors, []);
  });

  test('an image dropped is drawn and listed as lexilist lists it, with its reports', async () => {
    // Line 20, then line 10 behind it, with a token the table has no keyword for.
    const image = fromHex('07 80 14 00 41 00 0D 80 0A 00 BE 20 FE 00');
    await drop('.panel.image', 'game.img', image);
    assert.equal(await page.$eval('#image-name', (name) => name.textContent), 'game.img');
    for (const tokens of [false, true]) {
      await setChecked('tokens', tokens, true);
      const console = runConsole({ program: 'lexilist', args: [...(tokens ? ['--tokens'] : []), 'game.img', 'game.bas', 'keywords.bin'],
        files: { 'game.img': image, 'keywords.bin': exampleTable() } });
      assert.equal(await page.$eval('#image-listing', (pre) => pre.textContent), decode(fromHex(console.files['game.bas'])));
      assert.deepEqual(await page.$$eval('#list-reports li', (items) => items.map((item) => item.textContent)),
        lines(fromHex(console.stderr)));
    }
    await page.hover('.image-canvas');
    const box = await page.$eval('.image-canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
    await page.mouse.move(box.x + 2, box.y + 2);
    assert.match(await page.$eval('.tip', (tip) => tip.textContent), /^Line 20offset 0 \(0x0\), 6 bytes, link 8007A07 80 14 00 41 00byte 0/);
    await settle(() => page.click('#list-into-editor'));
    assert.equal(await editorText('#listing-editor'), await page.$eval('#image-listing', (pre) => pre.textContent));
    assert.deepEqual(page.errors, []);
  });

  test('a source dropped, numbered, renumbered and unnumbered into the editor as lexinum writes it', async () => {
    const source = '@top: PRINT "HI"\n  GOTO @top\n# a note\n@end: END\n';
    await drop('#listing-editor .cm-content', 'hi.src', Buffer.from(source));
    assert.equal(await editorText('#listing-editor'), source, 'the file dropped, in place of the text');
    // The way, its options, the file read and written, and the editor's
    // name after it: a listing renumbered keeps its name.
    const steps = [
      ['number', [], 'hi.src', 'hi.bas', 'hi.bas'],
      ['renumber', ['--renumber', '--start', '100', '--step', '5'], 'hi.bas', 'hi-2.bas', 'hi.bas'],
      ['unnumber', ['--unnumber'], 'hi.bas', 'hi.src', 'hi.src'],
    ];
    let text = Buffer.from(source);
    for (const [way, options, from, to, named] of steps) {
      if (way === 'renumber') {
        await page.type('#start', '100');
        await page.type('#step', '5');
      }
      await settle(() => page.click(`#${way}`));
      const console = runConsole({ program: 'lexinum', args: [...options, from, to, 'keywords.bin'],
        files: { [from]: text, 'keywords.bin': exampleTable() } });
      assert.equal(console.status, 0, way);
      text = fromHex(console.files[to]);
      assert.equal(await editorText('#listing-editor'), decode(text), way);
      assert.equal(await page.$eval('#listing-name', (input) => input.value), named, way);
    }
    assert.deepEqual(page.errors, []);
  });

  test('a keyword list with a refused line: lexikeys\'s message at its line, and no conversion', async () => {
    const list = 'PRINT\nGOTO\nrem\n';
    await typeInto('#table-editor', list);
    await settle(() => {});
    await page.waitForFunction(() => /refused/.test(document.getElementById('table-state').textContent));
    const console = runConsole({ program: 'lexikeys', args: ['keywords.txt', 'keywords.bin'],
      files: { 'keywords.txt': Buffer.from(list) } });
    assert.equal(console.status, 1);
    assert.deepEqual(await listed('#table-messages'), lines(fromHex(console.stderr)).map((line) => {
      const [, place, text] = /^(keywords\.txt:\d+:\d+): (.*)$/.exec(line);
      return { place, text, warning: false };
    }));
    assert.deepEqual(await markedLines('#table-editor'), [3]);
    await settle(() => page.click('#convert'));
    assert.match((await printed()).status, /keyword list is refused/);
    assert.deepEqual(page.errors, []);
  });

  test('the last table chosen is there again on the next visit', async () => {
    const table = exampleTable().subarray(0, 40);
    const file = Buffer.concat([table.subarray(0, table.lastIndexOf(table.find((byte, at) => at > 0 && byte & 0x80))), Buffer.from([0x80])]);
    await choose('table-file', 'mine.bin', file);
    await page.reload();
    await page.waitForSelector('body[data-ready]');
    assert.match(await page.$eval('#table-state', (state) => state.textContent), /your keyword file, mine\.bin/);
    const listedBack = runConsole({ program: 'lexikeys', args: ['--list', 'mine.bin', 'mine.txt'], files: { 'mine.bin': file } });
    assert.equal(await editorText('#table-editor'), decode(fromHex(listedBack.files['mine.txt'])));
    assert.deepEqual(page.errors, []);
  });

  test('a listing that is no UTF-8, opened: converted byte for byte, its warning at its column', async () => {
    const listing = Buffer.from('10 PRINT "CAF\xC9"\r\n20 REM \xFF\xFE\r\n', 'latin1');
    await choose('listing-file', 'cafe.bas', listing);
    await settle(() => page.click('#convert'));
    const console = runConsole({ program: 'lexicrunch', args: ['cafe.bas', 'cafe.img', 'keywords.bin'],
      files: { 'cafe.bas': listing, 'keywords.bin': exampleTable() } });
    assert.equal(hex(await downloaded('cafe.img')), console.files['cafe.img']);
    assert.equal((await printed()).stderr, decode(fromHex(console.stderr)));
    assert.deepEqual(await page.$$eval('#listing-editor .cm-lintRange-warning', (marks) =>
      marks.map((mark) => mark.textContent[0])), ['\xC9', '\xFF']);
    assert.deepEqual(page.errors, []);
  });

  test('the API names the files of a run apart, and says the places of a listing refused on the way back', async () => {
    const answers = await page.evaluate(async () => {
      const { convert, keys, number } = window.Lexicrunch;
      const table = (await keys('PRINT\n')).table;
      const listing = '10 PRINT 1\n';
      const named = async (options) => {
        const { status, imageName, image, errors } = await convert(listing, table, options);
        return { status, imageName, image: Array.from(image ?? []), errors };
      };
      const back = await number('10 PRINT 1\n 20 PRINT 2\n', table, { name: 'b.bas', way: 'unnumber', jumps: [] });
      return {
        plain: await named({ name: 'a.bas' }),
        asImage: await named({ name: 'a.img' }),
        tableAsListing: await named({ name: 'k.bin', tableName: 'k.bin' }),
        inFolder: await named({ name: 'some/folder/a.bas' }),
        dash: await named({ name: '-a.bas' }),
        back: { status: back.status, messages: back.messages.map(({ line, column, warning, text }) =>
          ({ line, column, warning, text })) },
      };
    });
    const image = [...fromHex('09 80 0A 00 80 20 31 00')];
    assert.deepEqual(answers.plain, { status: 0, imageName: 'a.img', image, errors: '' });
    assert.deepEqual(answers.asImage, { status: 0, imageName: 'a-2.img', image, errors: '' });
    assert.equal(answers.tableAsListing.status, 0);
    assert.deepEqual(answers.inFolder, { status: 0, imageName: 'a.img', image, errors: '' });
    assert.deepEqual(answers.dash, { status: 0, imageName: '-a.img', image, errors: '' });
    assert.deepEqual(answers.back, { status: 1, messages: [{ line: 2, column: 1, warning: false,
      text: 'Missing line number after line:10' }] });
    assert.deepEqual(page.errors, []);
  });

  test('screenshots after a conversion, wide and narrow', async () => {
    await page.click('#listing-editor .cm-content');
    await page.keyboard.press('End');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await page.keyboard.type('\n470 PRINT "AU REVOIR, CHÉRI"');
    await settle(() => page.click('#convert'));
    assert.equal((await listed('#messages')).length, 1, 'the warning for the letter above 0x7F');
    await page.click('#messages .place');   // the warning's line in view, marked
    const box = await page.$eval('.image-canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
    await page.mouse.move(box.x + box.width * 0.45, box.y + box.height * 0.4);
    await page.screenshot({ path: join(shotsDir, 'page.png') });
    await page.setViewport({ width: 420, height: 900 });
    await page.screenshot({ path: join(shotsDir, 'page-narrow.png'), fullPage: true });
    await page.setViewport({ width: 1280, height: 800 });
    assert.deepEqual(page.errors, []);
  });
});
