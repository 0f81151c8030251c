#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Answers searches on a recoll index for the search benchmark. Each request is one line on
# standard input, a recoll query string; the answer is one line: the seconds the query and its
# first page of 30 took, and recoll's estimate of the hit count. With --once QUERY it answers one
# query and exits, as a fresh process does. The database is opened inside the timed part of the
# first query, so a fresh process pays for opening it as a program would.
import sys
import time

from recoll import recoll

PAGE = 30


def main():
    confdir = sys.argv[1]
    db = None

    def answer(query):
        nonlocal db
        start = time.perf_counter()
        if db is None:
            db = recoll.connect(confdir=confdir)
        q = db.query()
        count = q.execute(query, stemming=0)
        for doc in q.fetchmany(PAGE):
            doc.url
            doc.title
        return time.perf_counter() - start, count

    if len(sys.argv) > 3 and sys.argv[2] == "--once":
        seconds, count = answer(sys.argv[3])
        print(f"{seconds:.9f} {count}", flush=True)
        return
    for line in sys.stdin:
        seconds, count = answer(line.rstrip("\n"))
        print(f"{seconds:.9f} {count}", flush=True)


main()
