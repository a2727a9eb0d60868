#!/usr/bin/env python3
"""Independent checker of a table .PDB: decodes the Palm header, the record
list, TABLE_INFO and every field of every record, and asserts that each
record ends exactly where the next one begins. Prints one line per row."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
name, attrs, version, ctime, mtime, btime, modnum, appinfo, sortinfo, typ, creator, seed, nxt, n = \
    struct.unpack(">32sHHIIIIII4s4sIIH", data[:78])
assert typ == b"TABL" and nxt == 0 and sortinfo == 0, (typ, nxt, sortinfo)
assert appinfo == 80 + 8 * n, appinfo
offsets = [struct.unpack(">I", data[78 + 8 * i:82 + 8 * i])[0] for i in range(n)]
assert data[78 + 8 * n:80 + 8 * n] == b"\0\0"
sig, tver = struct.unpack(">4sH", data[appinfo:appinfo + 6])
m = struct.unpack(">H", data[appinfo + 12:appinfo + 14])[0]
assert sig == b"LFTB" and tver == 0x0210
letters = []
for j in range(m):
    e = appinfo + 34 + 44 * j
    letters.append(chr(data[e + 34]))
first = appinfo + 34 + 44 * m
assert n == 0 or offsets[0] == first, (offsets[:1], first)
ends = offsets[1:] + [len(data)]
print(f"{n} records, {m} fields")
for i, (start, end) in enumerate(zip(offsets, ends)):
    p = start
    cells = []
    for letter in letters:
        length = data[p]
        p += 1
        long_form = length == 0xFF
        if long_form:
            length = struct.unpack(">H", data[p:p + 2])[0]
            p += 2
        body = data[p:p + length]
        p += length
        if letter == "G":
            assert long_form or length == 0, "binary fields use the long form"
            cells.append(repr(body[1:]) if length else "b''")
        elif letter == "L":
            cells.append(str(length > 0 and body[:1] == b"T"))
        elif length == 0:
            cells.append("None")
        elif letter == "C":
            assert body.endswith(b"\0") and (length >= 255) == long_form
            cells.append(repr(body[:-1].decode("latin-1")))
        elif letter == "N":
            cells.append(str(struct.unpack(">i", body)[0]))
        elif letter in "QS":
            cells.append(str(struct.unpack(">q" if letter == "Q" else ">Q", body)[0]))
        elif letter == "F":
            cells.append(repr(struct.unpack(">d", body)[0]))
        elif letter == "D":
            assert length == 8 and body.isdigit()
            cells.append(str(int(body)))
        elif letter == "T":
            assert length == 8 and body[2:3] == b":" and body[5:6] == b":"
            cells.append(body.decode("ascii"))
        else:
            raise AssertionError(f"unknown letter {letter!r}")
    assert p == end, f"record {i} ends at {p}, the next starts at {end}"
    print(f"row {i}: " + "|".join(cells))
