// SPDX-License-Identifier: MIT
// Runs the extension's background script against a stand-in browser and reports, as JSON, what one
// click on its menu entry sent to the host and what the user was shown.
//
//   node ExtensionHarness.js <background.js> '{"htmlBytes": n, "plainBytes": n, "reply": {...}, "error": "..."}'
//
// Optional: "collect" stands for what the page gives (html, title, source, addresses), "inPage" for
// the page's own picture fetches, "elsewhere" for what the extension fetches itself (address →
// [type, base64]); "wholePage" clicks the second entry. The text sent is reported when "echo" is set.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [script, caseText] = process.argv.slice(2);
const c = JSON.parse(caseText.startsWith("@") ? fs.readFileSync(caseText.slice(1), "utf8") : caseText);
// Base64 runs of 1000 characters or more read as "<length>".
function shortened(text) {
  return text.split("base64,").map((piece, i) => {
    if (i === 0) return piece;
    let end = 0;
    while (end < piece.length && /[A-Za-z0-9+/=]/.test(piece[end])) end++;
    return end >= 1000 ? `<${end}>` + piece.slice(end) : piece;
  }).join("base64,");
}

const seen = { sent: null, notifications: [], rules: [] };
let clicked = null;

const browserApi = {
  runtime: {
    onInstalled: { addListener() {} },
    getURL: (path) => "chrome-extension://scrivora/" + path,
    sendNativeMessage: async (host, message) => {
      seen.sent = { host, bytes: Buffer.byteLength(message.text) };
      // Long base64 reads as its length, so the report stays small.
      if (c.echo) seen.sent.text = shortened(message.text);
      if (c.error) throw new Error(c.error);
      return c.reply;
    },
  },
  contextMenus: { create() {}, onClicked: { addListener: (listener) => (clicked = listener) } },
  scripting: {
    executeScript: async (details) => {
      if (details.files) return [{ result: undefined }];
      if (details.func.name === "scrivoraFetchInPage") return [{ result: c.inPage || details.args[0].map(() => ({ error: "refused" })) }];
      return [{ result: c.collect || { html: "h".repeat(c.htmlBytes), title: "", source: "", addresses: [] } }];
    },
  },
  tabs: { TAB_ID_NONE: -1 },
  declarativeNetRequest: { updateSessionRules: async (rules) => seen.rules.push(rules) },
  notifications: {
    create: async (options) => {
      seen.notifications.push({ title: options.title, message: options.message, icon: options.iconUrl });
      return "shown";
    },
  },
};
const quiet = { log() {}, warn() {}, error() {} };
// The extension's own fetches: only the addresses the case lists answer.
const fetch = async (address) => {
  const found = (c.elsewhere || {})[address];
  if (!found) throw new TypeError("Failed to fetch");
  const bytes = Buffer.from(found[1], "base64");
  return { ok: true, headers: { get: () => found[0] }, arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) };
};
const context = vm.createContext({ chrome: browserApi, console: quiet, TextEncoder, TextDecoder, setTimeout, fetch,
  btoa, location: { href: "chrome-extension://scrivora/background.js" } });
const folder = require("path").dirname(script);
vm.runInContext(fs.readFileSync(folder + "/page.js", "utf8"), context);
vm.runInContext(fs.readFileSync(script, "utf8"), context);
const click = { menuItemId: c.wholePage ? "scrivora-page" : "scrivora-add", selectionText: "p".repeat(c.plainBytes), frameId: 0 };
clicked(click, { id: 1 }).then(
  () => process.stdout.write(JSON.stringify(seen)),
  (error) => {
    process.stderr.write("the click failed: " + error + "\n");
    process.exit(1);
  }
);
