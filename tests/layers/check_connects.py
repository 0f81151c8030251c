#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails on a connection without a context object: connect(sender, signal, functor).

The build defines QT_NO_CONTEXTLESS_CONNECT, which only Qt 6.7 and later enforce; this check holds
the same rule on the older Qt of the build machines. A connection with a context object ends when
that object goes, so a lambda never runs on a receiver that no longer exists.

Usage: check_connects.py [repository root]
Prints file:line for each such connection and exits with 1 when there is one.
"""

import os
import re
import sys

FOLDERS = ["app", "store", "categories", "articles", "report", "controls", "lib", "tray", "browser",
           "platform", "desktop", "tests", "bench"]
CALL = re.compile(r"(?<![A-Za-z_])connect\(")
# A declaration or definition of a function of that name, not a call.
DECLARATION = re.compile(r"(bool|Connection|string|auto)\s+$")


def arguments(text, start):
    """The top-level arguments of the call whose list opens at `start`, or None when unclosed."""
    args, current, depth, i = [], "", 0, start
    while i < len(text):
        ch = text[i]
        if ch in "\"'":
            j = i + 1
            while j < len(text) and text[j] != ch:
                j += 2 if text[j] == "\\" else 1
            current += text[i:j + 1]
            i = j + 1
            continue
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                args.append(current)
                return args
            depth -= 1
        elif ch == "," and depth == 0:
            args.append(current)
            current = ""
            i += 1
            continue
        current += ch
        i += 1
    return None


def check(root):
    problems = []
    for folder in FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                for call in CALL.finditer(text):
                    if DECLARATION.search(text[max(0, call.start() - 16):call.start()]):
                        continue
                    args = arguments(text, call.end())
                    if not args or len(args) != 3:
                        continue
                    if "SLOT(" in args[2] or "SIGNAL(" in args[2]:
                        continue  # the string form names its receiver
                    line = text.count("\n", 0, call.start()) + 1
                    problems.append("%s:%d: connection without a context object"
                                    % (os.path.relpath(path, root).replace(os.sep, "/"), line))
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
