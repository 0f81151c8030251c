#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails on an #include "..." of our own code that goes against the layers.

Each folder may include its own headers and those of the rows below its row; nothing may include
upwards or sideways. The rows are the table of README.md, "How the code is arranged", written out
here so that a change of the layers is a change of this file too. The folders of platform/ are one
row: each may use the others, except platform/jet, which uses nothing of ours, and none of them
uses a product folder.

Usage: check_layers.py [repository root]
Prints one line per wrong include (file:line: what and why) and exits with 1 when there is one.
"""

import os
import re
import sys

# Top to bottom. A folder may include the folders of the rows below its own.
LAYERS = [
    ["desktop"],
    ["app"],
    ["report"],
    ["articles"],
    ["categories"],
    ["transfer"],
    ["usecases"],
    ["store"],
    ["config"],
    ["tray", "browser"],
    ["controls", "lib", "extract"],
    ["platform"],
]

# Folders whose sub-folders are units of their own (platform/jet, platform/ui, ...).
SPLIT = {"platform"}

# Units that use nothing of ours outside themselves.
SEALED = {"platform/jet"}

# Units below the widgets: they may not include a header of Qt Widgets.
WIDGET_FREE = {"usecases"}

# Includes that go against the layers today, each with the reason and what removes it:
# (including file, included header) -> reason.
EXCEPTIONS = {
    # The program's entry sets its desktop identity before the window exists; main() is where
    # every layer is put together, so it stands above all of them.
    ("app/main.cpp", "desktop/DesktopIdentity.h"): "the entry point assembles every layer",
}

FOLDERS = [folder for row in LAYERS for folder in row]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')


def widget_headers():
    """The names of Qt Widgets' headers (QComboBox, ...), from the installed Qt when found."""
    names = set()
    for base in ("/usr/include", "/usr/local/include"):
        for entry in sorted(os.listdir(base)) if os.path.isdir(base) else []:
            for folder in (os.path.join(base, entry, "qt6", "QtWidgets"), os.path.join(base, "qt6", "QtWidgets")):
                if os.path.isdir(folder):
                    names.update(os.listdir(folder))
    return names


def widget_include(name, widgets):
    return name.startswith("QtWidgets/") or name == "QtWidgets" or name in widgets


def unit_of(path):
    """The layer unit of a repository path ("store", "platform/jet"), or None when not ours."""
    parts = path.split("/")
    if parts[0] not in FOLDERS:
        return None
    if parts[0] in SPLIT:
        return "/".join(parts[:2]) if len(parts) > 2 else None
    return parts[0]


def row_of(unit):
    top = unit.split("/")[0]
    for index, row in enumerate(LAYERS):
        if top in row:
            return index
    raise KeyError(unit)


def allowed(source_unit, target_unit):
    if source_unit == target_unit:
        return True, ""
    if source_unit in SEALED:
        return False, "%s uses nothing of ours outside itself" % source_unit
    source_top = source_unit.split("/")[0]
    target_top = target_unit.split("/")[0]
    if source_top in SPLIT:
        if target_top == source_top:
            return True, ""
        return False, "%s never uses a product folder" % source_top
    source_row, target_row = row_of(source_unit), row_of(target_unit)
    if target_row > source_row:
        return True, ""
    if target_row == source_row:
        return False, "%s and %s stand side by side" % (source_unit, target_unit)
    return False, "%s stands above %s" % (target_unit, source_unit)


def resolve(root, source, name):
    """The repository path an include names: beside the file first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


def sources(root):
    for folder in FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def check(root):
    problems = []
    used_exceptions = set()
    widgets = widget_headers()
    for source in sources(root):
        source_unit = unit_of(source)
        if source_unit is None:
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                system = SYSTEM_INCLUDE.match(line)
                if system and source_unit in WIDGET_FREE and widget_include(system.group(1), widgets):
                    problems.append('%s:%d: includes <%s>: %s stands below the widgets'
                                    % (source, number, system.group(1), source_unit))
                    continue
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                target_unit = unit_of(target)
                if target_unit is None:
                    continue  # generated, or not ours
                ok, why = allowed(source_unit, target_unit)
                if ok:
                    continue
                if (source, target) in EXCEPTIONS:
                    used_exceptions.add((source, target))
                    continue
                problems.append('%s:%d: includes "%s": %s' % (source, number, match.group(1), why))
    for source, target in sorted(set(EXCEPTIONS) - used_exceptions):
        problems.append("%s: the exception for %s is no longer needed; remove it from %s"
                        % (source, target, os.path.basename(__file__)))
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    if not os.path.isdir(os.path.join(root, "store")):
        print("not a Scrivora checkout: %s" % root, file=sys.stderr)
        return 2
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print("%d include(s) against the layers of README.md" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
