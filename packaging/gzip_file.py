#!/usr/bin/env python3
"""gzip_file.py IN OUT: OUT is IN compressed as Debian wants it (-9, no name, no time), so the
same input always gives the same bytes."""
import gzip
import sys

with open(sys.argv[1], "rb") as source, open(sys.argv[2], "wb") as target:
    with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=target, mtime=0) as z:
        z.write(source.read())
