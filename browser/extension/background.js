// SPDX-License-Identifier: MIT
// The context-menu entries: "添加到Scrivora" hands the selection's HTML (its pictures inline), or
// the link, to the native host, which passes it to the running program through the clipboard;
// "保存整页到Scrivora" hands over the page's readable article with an archive of the whole page.
const api = globalThis.browser ?? globalThis.chrome;

const HOST = "org.scrivora.capture";
// "添加到" followed by the caption of the program's main window.
const MENU_TITLE = "添加到Scrivora";
const MENU_ID = "scrivora-add";
// The second entry: the whole page, its readable text as the article and an archive attached.
const PAGE_MENU_TITLE = "保存整页到Scrivora";
const PAGE_MENU_ID = "scrivora-page";
// The largest message the browser passes to a native host (Chromium's limit for this direction;
// Firefox allows more). Leave room for the JSON around the text.
const MAX_FRAME_BYTES = 64 * 1024 * 1024 - 64;

api.runtime.onInstalled.addListener(() => {
  api.contextMenus.create({ id: MENU_ID, title: MENU_TITLE, contexts: ["selection", "link"] });
  api.contextMenus.create({ id: PAGE_MENU_ID, title: PAGE_MENU_TITLE, contexts: ["page", "selection", "link", "image"] });
});

// The functions that run inside the page (page.js): listed before this file where the browser runs
// background scripts, imported where it runs a service worker.
if (typeof scrivoraCollect !== "function" && typeof importScripts === "function") importScripts("page.js");

// Runs one of page.js's functions in the frame the menu was used in.
async function inPage(info, tab, func, args) {
  const [result] = await api.scripting.executeScript({
    target: { tabId: tab.id, frameIds: [info.frameId ?? 0] },
    func,
    args,
  });
  return result && result.result;
}

// The menu click grants access to the page; a worker that was asleep may see the grant a moment
// late. Pages the extension may not script (the browser's own pages, PDF viewers) give nothing.
async function withRetries(work) {
  for (const delay of [0, 250, 1000]) {
    if (delay) await new Promise((resolve) => setTimeout(resolve, delay));
    try {
      const value = await work();
      if (value) return value;
    } catch (error) {
      console.warn("Scrivora: no access to the page yet:", error.message);
    }
  }
  return null;
}

// Pictures the page could not fetch for us (another site that sends no CORS headers) are fetched
// here, with the page's address as the referrer the picture host may ask for.
const REFERRER_RULE = 7301;
async function fetchWithReferrer(addresses, referrer) {
  const dnr = api.declarativeNetRequest;
  if (dnr) {
    await dnr.updateSessionRules({
      removeRuleIds: [REFERRER_RULE],
      addRules: [{
        id: REFERRER_RULE,
        priority: 1,
        action: { type: "modifyHeaders", requestHeaders: [{ header: "referer", operation: "set", value: referrer }] },
        condition: { tabIds: [api.tabs.TAB_ID_NONE], resourceTypes: ["xmlhttprequest", "other"] },
      }],
    });
  }
  try {
    return await scrivoraFetchInPage(addresses);
  } finally {
    if (dnr) await dnr.updateSessionRules({ removeRuleIds: [REFERRER_RULE] });
  }
}

// Every picture's bytes as a data: address, or an error; the page's own fetch first.
async function fetchPictures(info, tab, addresses, referrer) {
  let answers = (await withRetries(() => inPage(info, tab, scrivoraFetchInPage, [addresses]))) ||
    addresses.map(() => ({ error: "page not scriptable" }));
  const missing = answers.map((answer, n) => (answer.data ? -1 : n)).filter((n) => n >= 0);
  if (missing.length) {
    const again = await fetchWithReferrer(missing.map((n) => addresses[n]), referrer);
    missing.forEach((n, k) => { if (again[k].data) answers[n] = again[k]; });
  }
  return answers;
}

// The whole page as one file: Chromium's MHTML, else the page written out as one HTML document
// with its pictures inline.
async function pageArchive(info, tab, pictureBudget) {
  if (api.pageCapture && api.pageCapture.saveAsMHTML) {
    const blob = await api.pageCapture.saveAsMHTML({ tabId: tab.id });
    return { name: "网页存档.mhtml", base64: base64Of(new Uint8Array(await blob.arrayBuffer())) };
  }
  const page = await withRetries(() => inPage({ frameId: 0 }, tab, scrivoraCollect, ["page"]));
  if (!page) return null;
  const answers = await fetchPictures({ frameId: 0 }, tab, page.addresses, page.source);
  const html = withPictures(page.html, page.addresses, answers, pictureBudget).html;
  return { name: "网页存档.html", base64: base64Of(new TextEncoder().encode(html)) };
}

function base64Of(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// Puts each fetched picture into the HTML while the budget (bytes) lasts; a picture left out keeps
// its web address, so nothing but that picture is missing.
function withPictures(html, addresses, answers, budget) {
  let left = budget, leftOut = 0, missing = 0;
  const out = html.replace(/src="scrivora-pending:(\d+)"/g, (_, n) => {
    const answer = answers[n] || {};
    if (answer.data && answer.data.length <= left) {
      left -= answer.data.length;
      return `src="${answer.data}"`;
    }
    if (answer.data) leftOut++;
    else missing++;
    return `src="${escapeAttribute(addresses[n] || "")}"`;
  });
  return { html: out, leftOut, missing, used: budget - left };
}

function escapeAttribute(text) {
  return text.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// The leading elements the program reads the title, address and files from (an older program
// shows them as nothing: HTML metadata).
function meta(kind, value, file) {
  if (!value) return "";
  const name = file === undefined ? "" : ` data-file="${escapeAttribute(file)}"`;
  return `<meta name="scrivora-${kind}"${name} content="${escapeAttribute(value)}">\n`;
}

// What the menu entries hand over, with notes on what had to be left out.
async function capturedContent(info, tab, wholePage) {
  if (!wholePage && !info.selectionText) return { text: info.linkUrl ?? "", notes: [] };
  const found = await withRetries(() => inPage(info, tab, scrivoraCollect, [wholePage ? "article" : "selection"]));
  if (!found || (!wholePage && !found.html)) return { text: info.selectionText ?? "", notes: [] };
  const head = meta("title", found.title || tab.title || "") + meta("source", found.source || tab.url || "");
  const notes = [];
  const textBytes = new TextEncoder().encode(head + found.html).length + 1024;
  let budget = MAX_FRAME_BYTES - textBytes;
  if (budget < 0) return { text: found.html, notes, plain: info.selectionText };
  const answers = await fetchPictures(info, tab, found.addresses, found.source);
  const body = withPictures(found.html, found.addresses, answers, budget);
  budget -= body.used;
  if (body.leftOut) notes.push(`${body.leftOut} 张图片超出大小限制，没有一起添加（保留了网址）`);
  if (body.missing) notes.push(`${body.missing} 张图片无法取得（保留了网址）`);
  let files = "";
  if (wholePage) {
    try {
      const archive = await pageArchive(info, tab, Math.max(0, budget / 2));
      if (archive && archive.base64.length + 256 <= budget) files = meta("attachment", archive.base64, archive.name);
      else notes.push("网页存档超出大小限制，没有一起添加");
    } catch (error) {
      notes.push("无法生成网页存档（" + error.message + "）");
    }
  }
  return { text: head + files + body.html, notes };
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
  if (info.menuItemId !== MENU_ID && info.menuItemId !== PAGE_MENU_ID) return;
  const wholePage = info.menuItemId === PAGE_MENU_ID;
  try {
    if (wholePage) {
      await withRetries(() => api.scripting.executeScript({ target: { tabId: tab.id, frameIds: [0] },
        files: ["vendor/Readability.js"] }).then(() => true));
      info = { ...info, frameId: 0 };
    }
    const content = await capturedContent(info, tab, wholePage);
    const reply = await sendToScrivora(content.text, content.plain ?? info.selectionText);
    console.log("Scrivora:", JSON.stringify(reply), content.notes);
    const ok = Boolean(reply && reply.ok);
    const message = (reply && reply.message) || "Scrivora 的浏览器助手没有回答，内容可能没有添加。";
    await tell([message, ...content.notes].join("；"), ok);
  } catch (error) {
    await tell(explain(error), false);
  }
});

// The same paths without the menu, for scripts that drive the browser.
globalThis.sendToScrivora = sendToScrivora;
globalThis.captureToScrivora = async (tab, wholePage) => {
  const info = { frameId: 0, selectionText: wholePage ? undefined : "selection" };
  if (wholePage) await api.scripting.executeScript({ target: { tabId: tab.id }, files: ["vendor/Readability.js"] });
  const content = await capturedContent(info, tab, wholePage);
  return { reply: await sendToScrivora(content.text), notes: content.notes };
};
