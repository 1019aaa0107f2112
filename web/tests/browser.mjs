// browser.mjs - the installed Chromium, started headless by puppeteer-core
// as the page's tests and its benchmark use it: found on PATH or through
// CHROMIUM, with a profile of its own that is removed after, and no traffic
// of its own to the network.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { existsSync } from 'node:fs';
import puppeteer from 'puppeteer-core';

const Names = ['chromium', 'chromium-browser', 'google-chrome', 'chrome'];

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter))
    for (const name of Names)
      if (folder && existsSync(join(folder, name))) return join(folder, name);
  throw new Error(`no Chromium on PATH (${Names.join(', ')}): install it, or name it in CHROMIUM`);
}

// Starts Chromium; answers { browser, close }, close ending it and removing
// its profile.
export async function startChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'lexicrunch-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');   // Chromium won't start as root without
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    defaultViewport: { width: 1280, height: 800 } });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens url in a new tab; every error the page throws is kept in
// page.errors, which the tests hold to be empty.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error));
  await page.goto(url);
  return page;
}
