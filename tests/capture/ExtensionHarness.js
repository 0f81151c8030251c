// SPDX-License-Identifier: MIT
// Runs the extension's background script against a stand-in browser and reports, as JSON, what one
// click on its menu entry sent to the host and what the user was shown.
//
//   node ExtensionHarness.js <background.js> '{"htmlBytes": n, "plainBytes": n, "reply": {...}, "error": "..."}'
"use strict";
const fs = require("fs");
const vm = require("vm");

const [script, caseText] = process.argv.slice(2);
const c = JSON.parse(caseText);
const seen = { sent: null, notifications: [] };
let clicked = null;

const browserApi = {
  runtime: {
    onInstalled: { addListener() {} },
    getURL: (path) => "chrome-extension://scrivora/" + path,
    sendNativeMessage: async (host, message) => {
      seen.sent = { host, bytes: Buffer.byteLength(message.text) };
      if (c.error) throw new Error(c.error);
      return c.reply;
    },
  },
  contextMenus: { create() {}, onClicked: { addListener: (listener) => (clicked = listener) } },
  scripting: { executeScript: async () => [{ result: "h".repeat(c.htmlBytes) }] },
  notifications: {
    create: async (options) => {
      seen.notifications.push({ title: options.title, message: options.message, icon: options.iconUrl });
      return "shown";
    },
  },
};
const quiet = { log() {}, warn() {}, error() {} };
vm.runInNewContext(fs.readFileSync(script, "utf8"), { chrome: browserApi, console: quiet, TextEncoder, setTimeout });
clicked({ menuItemId: "scrivora-add", selectionText: "p".repeat(c.plainBytes), frameId: 0 }, { id: 1 }).then(
  () => process.stdout.write(JSON.stringify(seen)),
  (error) => {
    process.stderr.write("the click failed: " + error + "\n");
    process.exit(1);
  }
);
