#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks an ENEX file against the structure of the published export format, with Python's own
XML parser (nothing of the program): <en-export> holding <note> elements; each note with one
<title>, one <content> whose text is an ENML document with an <en-note> root, <created>, and
<resource> elements whose <data encoding="base64"> decodes, with a <mime> type and a
<resource-attributes>/<file-name>; every <en-media hash> of the text names a resource of the note
by the MD5 of its bytes.

Usage: check_enex.py FILE. Prints one line per fault and exits with 1 when there is one, else
prints "notes N, resources M".
"""
import base64, binascii, hashlib, re, sys
import xml.etree.ElementTree as ET

faults = []
def fault(where, text):
    faults.append(where + ": " + text)

root = ET.parse(sys.argv[1]).getroot()
if root.tag != "en-export":
    fault("root", "is <%s>, not <en-export>" % root.tag)
notes = root.findall("note")
resources = 0
for n, note in enumerate(notes, 1):
    where = "note %d" % n
    titles = note.findall("title")
    if len(titles) != 1 or not (titles[0].text or "").strip():
        fault(where, "needs one non-empty <title>")
    contents = note.findall("content")
    if len(contents) != 1:
        fault(where, "needs one <content>")
        continue
    text = contents[0].text or ""
    body = re.sub(r"^\s*<\?xml[^>]*\?>\s*(<!DOCTYPE[^>]*>)?", "", text)
    try:
        enml = ET.fromstring(body)
        if enml.tag != "en-note":
            fault(where, "content root is <%s>, not <en-note>" % enml.tag)
        hashes = {m.get("hash") for m in enml.iter("en-media")}
    except ET.ParseError as e:
        fault(where, "content is no XML: %s" % e)
        hashes = set()
    created = note.findtext("created") or ""
    if not re.fullmatch(r"\d{8}T\d{6}Z", created):
        fault(where, "<created> is %r" % created)
    md5s = set()
    for r, resource in enumerate(note.findall("resource"), 1):
        resources += 1
        rwhere = "%s resource %d" % (where, r)
        data = resource.find("data")
        if data is None or data.get("encoding") != "base64":
            fault(rwhere, "needs <data encoding=\"base64\">")
            continue
        try:
            raw = base64.b64decode("".join((data.text or "").split()), validate=True)
        except binascii.Error as e:
            fault(rwhere, "data is no base64: %s" % e)
            continue
        md5s.add(hashlib.md5(raw).hexdigest())
        if not (resource.findtext("mime") or "").strip():
            fault(rwhere, "needs a <mime> type")
        if not (resource.findtext("resource-attributes/file-name") or "").strip():
            fault(rwhere, "needs <resource-attributes><file-name>")
    for h in hashes - md5s:
        fault(where, "<en-media hash=%s> names no resource of the note" % h)

for f in faults:
    print(f)
if not faults:
    print("notes %d, resources %d" % (len(notes), resources))
sys.exit(1 if faults else 0)
