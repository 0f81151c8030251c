// SPDX-License-Identifier: MIT
// Functions the extension runs inside the page. Each is passed to scripting.executeScript on its
// own, so each carries its helpers inside itself and uses nothing else of the extension.

// The selection (mode "selection"), the readable article of the whole page (mode "article",
// Readability injected before), or the whole page as one document (mode "page"), as HTML whose
// pictures read src="scrivora-pending:<n>", with the address of each picture as the page shows it.
function scrivoraCollect(mode) {
  const LAZY = ["data-src", "data-original", "data-lazy-src", "data-actualsrc", "data-original-src",
    "data-url", "data-echo", "data-lazy", "data-croporisrc"];
  const absolute = (url) => {
    try { return new URL(url, document.baseURI).href; } catch { return ""; }
  };
  const isData = (url) => /^data:/i.test(url || "");
  // The widest candidate of a srcset (or the highest density).
  const bestOf = (srcset) => {
    let best = "", score = -1;
    for (const part of (srcset || "").split(/,\s+/)) {
      const [url, size] = part.trim().split(/\s+/);
      if (!url) continue;
      const n = size ? parseFloat(size) * (/w$/.test(size) ? 1 : 1000) : 1;
      if (n > score) { best = url; score = n; }
    }
    return best;
  };
  const lazyAddress = (img) => {
    for (const name of LAZY) {
      const value = img.getAttribute(name);
      if (value && !isData(value)) return absolute(value);
    }
    const lazySet = img.getAttribute("data-srcset");
    if (lazySet && bestOf(lazySet)) return absolute(bestOf(lazySet));
    return "";
  };
  const sourceAddress = (img) => {
    const picture = img.parentElement && img.parentElement.tagName === "PICTURE" ? img.parentElement : null;
    if (!picture) return "";
    for (const source of picture.querySelectorAll("source")) {
      if (source.media && !matchMedia(source.media).matches) continue;
      const set = source.getAttribute("srcset") || source.getAttribute("data-srcset");
      if (set && bestOf(set)) return absolute(bestOf(set));
    }
    return "";
  };
  // The picture as the page shows it; a placeholder gives way to the address the page would load.
  const addressOf = (img) => {
    const current = img.currentSrc || img.getAttribute("src") || "";
    const lazy = lazyAddress(img);
    if (isData(current) && lazy) return lazy;
    if (current && img.complete && img.naturalWidth > 0) return absolute(current);
    return lazy || sourceAddress(img) || (img.getAttribute("srcset") ? absolute(bestOf(img.getAttribute("srcset"))) : "") ||
      (current ? absolute(current) : "");
  };

  const live = mode === "selection"
    ? [...document.images].filter((img) => getSelection().containsNode(img, true))
    : [...document.images];
  const addresses = live.map(addressOf);
  live.forEach((img, n) => img.setAttribute("data-scrivora-i", String(n)));
  let html = "", title = document.title;
  const inert = document.implementation.createHTMLDocument("");
  const box = inert.createElement("div");
  try {
    if (mode === "selection") {
      const selection = getSelection();
      for (let i = 0; i < selection.rangeCount; i++) box.appendChild(inert.importNode(selection.getRangeAt(i).cloneContents(), true));
    } else if (mode === "article" && typeof Readability === "function") {
      const article = new Readability(document.cloneNode(true), { charThreshold: 100 }).parse();
      if (article && article.content) {
        box.innerHTML = article.content;
        title = article.title || title;
      } else {
        box.appendChild(inert.importNode(document.body, true));
      }
    } else {
      box.appendChild(inert.importNode(document.documentElement, true));
    }
  } finally {
    live.forEach((img) => img.removeAttribute("data-scrivora-i"));
  }

  // The page's own choices are settled: what stays is one src per picture.
  for (const source of box.querySelectorAll("picture source")) source.remove();
  for (const img of box.querySelectorAll("img")) {
    const n = img.getAttribute("data-scrivora-i");
    for (const name of [...LAZY, "data-srcset", "srcset", "sizes", "loading", "data-scrivora-i"]) img.removeAttribute(name);
    if (n !== null && addresses[n]) img.setAttribute("src", "scrivora-pending:" + n);
  }
  if (mode === "page") {
    // One document that shows offline: no scripts, the page's style sheets inline.
    for (const script of box.querySelectorAll("script, noscript, iframe, link[rel~=preload], link[rel~=modulepreload]")) script.remove();
    const rules = [];
    for (const sheet of document.styleSheets) {
      try { rules.push([...sheet.cssRules].map((rule) => rule.cssText).join("\n")); } catch { /* another site's sheet */ }
    }
    for (const link of box.querySelectorAll("link[rel~=stylesheet], style")) link.remove();
    const head = box.querySelector("head");
    if (head) {
      const style = inert.createElement("style");
      style.textContent = rules.join("\n");
      head.appendChild(style);
      if (!head.querySelector("meta[charset]")) head.insertAdjacentHTML("afterbegin", '<meta charset="utf-8">');
    }
    html = "<!DOCTYPE html>\n" + box.innerHTML;
  } else {
    html = box.innerHTML;
  }
  return { html, title, source: location.href, addresses };
}

// Fetches pictures as the page would: its cookies, the page as referrer. Each answer is a data:
// address or an error; at most a few requests run at once.
async function scrivoraFetchInPage(addresses) {
  const sniff = (bytes, declared) => {
    const at = (i, text) => [...text].every((c, k) => bytes[i + k] === c.charCodeAt(0));
    if (bytes[0] === 0x89 && at(1, "PNG")) return "image/png";
    if (bytes[0] === 0xff && bytes[1] === 0xd8) return "image/jpeg";
    if (at(0, "GIF8")) return "image/gif";
    if (at(0, "RIFF") && at(8, "WEBP")) return "image/webp";
    if (at(4, "ftypavif") || at(4, "ftypavis")) return "image/avif";
    if (at(0, "BM")) return "image/bmp";
    if (/^image\//.test(declared)) return declared;
    const head = new TextDecoder().decode(bytes.slice(0, 512));
    if (/<svg[\s>]/i.test(head)) return "image/svg+xml";
    return "";
  };
  const base64 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  // Formats the program can show; others (AVIF, HEIC, JPEG XL) are drawn once here and kept as PNG.
  const READABLE = ["image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp", "image/svg+xml"];
  const asPng = async (bytes, type) => {
    try {
      const bitmap = await createImageBitmap(new Blob([bytes], { type }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext("2d").drawImage(bitmap, 0, 0);
      const png = await canvas.convertToBlob({ type: "image/png" });
      return [new Uint8Array(await png.arrayBuffer()), "image/png"];
    } catch {
      return [bytes, type]; // kept as it came: the archive and other programs may still show it
    }
  };
  const one = async (address) => {
    try {
      if (/^data:image\//i.test(address)) return { data: address };
      const response = await fetch(address, { credentials: "include", referrer: location.href,
        referrerPolicy: "unsafe-url", cache: "force-cache" });
      if (!response.ok) return { error: "HTTP " + response.status };
      let bytes = new Uint8Array(await response.arrayBuffer());
      let type = sniff(bytes, (response.headers.get("content-type") || "").split(";")[0].trim());
      if (!type) return { error: "not a picture" };
      if (!READABLE.includes(type)) [bytes, type] = await asPng(bytes, type);
      return { data: "data:" + type + ";base64," + base64(bytes) };
    } catch (error) {
      return { error: String((error && error.message) || error) };
    }
  };
  const answers = new Array(addresses.length);
  let next = 0;
  const worker = async () => {
    while (next < addresses.length) {
      const n = next++;
      answers[n] = addresses[n] ? await one(addresses[n]) : { error: "no address" };
    }
  };
  await Promise.all(Array.from({ length: 6 }, worker));
  return answers;
}

if (typeof module === "object") module.exports = { scrivoraCollect, scrivoraFetchInPage };
