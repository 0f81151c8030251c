// SPDX-License-Identifier: MIT
// The context-menu entry "添加到Scrivora": hands the selection's HTML, or the link, to the native
// host, which passes it to the running program through the clipboard.
const api = globalThis.browser ?? globalThis.chrome;

const HOST = "org.scrivora.capture";
// "添加到" followed by the caption of the program's main window.
const MENU_TITLE = "添加到Scrivora";
const MENU_ID = "scrivora-add";
// The host refuses frames above 1 MiB; leave room for the JSON around the text.
const MAX_FRAME_BYTES = 1024 * 1024 - 64;

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({ id: MENU_ID, title: MENU_TITLE, contexts: ["selection", "link"] });
});

// Runs inside the page: the selected part of the document as HTML.
function selectionHtml() {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0) return "";
  const box = document.createElement("div");
  for (let i = 0; i < selection.rangeCount; i++) box.appendChild(selection.getRangeAt(i).cloneContents());
  return box.innerHTML;
}

async function selectionAsHtml(info, tab) {
  const [result] = await api.scripting.executeScript({
    target: { tabId: tab.id, frameIds: [info.frameId ?? 0] },
    func: selectionHtml,
  });
  return result && result.result;
}

async function capturedContent(info, tab) {
  if (!info.selectionText) return info.linkUrl ?? "";
  // The menu click grants access to the page; a worker that was asleep may see the grant a moment late.
  for (const delay of [0, 250, 1000]) {
    if (delay) await new Promise((resolve) => setTimeout(resolve, delay));
    try {
      const html = await selectionAsHtml(info, tab);
      if (html) return html;
    } catch (error) {
      // Pages the extension may not script (the browser's own pages, PDF viewers) give plain text.
      console.warn("Scrivora: no access to the page yet:", error.message);
    }
  }
  return info.selectionText;
}

function frameBytes(text) {
  return new TextEncoder().encode(JSON.stringify({ text })).length;
}

// Sends one text to the program; the promise settles with the host's answer.
async function sendToScrivora(text, plainFallback) {
  if (frameBytes(text) > MAX_FRAME_BYTES && plainFallback !== undefined) text = plainFallback;
  if (frameBytes(text) > MAX_FRAME_BYTES) throw new Error("选中的内容超过 1 MB，无法添加");
  return api.runtime.sendNativeMessage(HOST, { text });
}

api.contextMenus.onClicked.addListener(async (info, tab) => {
  if (info.menuItemId !== MENU_ID) return;
  try {
    const reply = await sendToScrivora(await capturedContent(info, tab), info.selectionText);
    console.log("Scrivora:", JSON.stringify(reply));
  } catch (error) {
    console.error("Scrivora:", error.message);
  }
});

// The same path without the menu, for scripts that drive the browser.
globalThis.sendToScrivora = sendToScrivora;
