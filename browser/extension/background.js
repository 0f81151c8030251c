// SPDX-License-Identifier: MIT
// The context-menu entry "添加到Scrivora": hands the selection's HTML, or the link, to the native
// host, which passes it to the running program through the clipboard.
const api = globalThis.browser ?? globalThis.chrome;

const HOST = "org.scrivora.capture";
// "添加到" followed by the caption of the program's main window.
const MENU_TITLE = "添加到Scrivora";
const MENU_ID = "scrivora-add";
// The largest message the browser passes to a native host (Chromium's limit for this direction;
// Firefox allows more). Leave room for the JSON around the text.
const MAX_FRAME_BYTES = 64 * 1024 * 1024 - 64;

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

function megabytes(bytes) {
  return (bytes / (1024 * 1024)).toFixed(1);
}

// Sends one text to the program; the promise settles with the host's answer
// ({ ok, state, message }). A selection whose HTML is too large goes as plain text; one that is
// too large even so is refused with a message for the user.
async function sendToScrivora(text, plainFallback) {
  if (frameBytes(text) > MAX_FRAME_BYTES && plainFallback !== undefined) text = plainFallback;
  const bytes = frameBytes(text);
  if (bytes > MAX_FRAME_BYTES) {
    throw new Error(`选中的内容有 ${megabytes(bytes)} MB，超过了浏览器一次能交给 Scrivora 的 ` +
      `${megabytes(MAX_FRAME_BYTES + 64)} MB，没有添加。请分几次选择添加。`);
  }
  return api.runtime.sendNativeMessage(HOST, { text });
}

// What the browser's own errors mean for the user.
function explain(error) {
  const reason = (error && error.message) || String(error);
  if (/not found/i.test(reason)) {
    return "找不到 Scrivora 的浏览器助手：请先运行一次 Scrivora，它会为浏览器设置右键菜单；" +
      "如果程序提示右键菜单没有设置，请按提示处理。（" + reason + "）";
  }
  if (/exited|disconnected|forbidden/i.test(reason)) return "Scrivora 的浏览器助手出错，内容可能没有添加。（" + reason + "）";
  return reason;
}

// Tells the user in the browser; a notification where the browser offers them, else a log line.
async function tell(message, ok) {
  console[ok ? "log" : "error"]("Scrivora:", message);
  if (!api.notifications) return;
  try {
    await api.notifications.create({
      type: "basic",
      iconUrl: api.runtime.getURL("icons/48.png"),
      title: ok ? "Scrivora" : "Scrivora：没有添加",
      message,
    });
  } catch (error) {
    console.error("Scrivora: cannot show a notification:", error.message);
  }
}

api.contextMenus.onClicked.addListener(async (info, tab) => {
  if (info.menuItemId !== MENU_ID) return;
  try {
    const reply = await sendToScrivora(await capturedContent(info, tab), info.selectionText);
    console.log("Scrivora:", JSON.stringify(reply));
    const ok = Boolean(reply && reply.ok);
    await tell((reply && reply.message) || "Scrivora 的浏览器助手没有回答，内容可能没有添加。", ok);
  } catch (error) {
    await tell(explain(error), false);
  }
});

// The same path without the menu, for scripts that drive the browser.
globalThis.sendToScrivora = sendToScrivora;
