#!/usr/bin/env python3
"""Decodes a forms database (.pdb) and its resource database (.prc) as the
handheld runtime reads them, one fact a line, so tests can check what the
installer wrote with a reader of their own.

usage: decode_forms.py FORMS.pdb RESOURCES.prc [BITMAP_DIR]
With BITMAP_DIR every 'Tbmp' resource is also written there as <id>.bin.
"""
import os
import struct
import sys


def container(path):
    data = open(path, "rb").read()
    name = data[0:32].split(b"\0")[0].decode("latin-1")
    attributes, version = struct.unpack(">HH", data[32:36])
    app_info, = struct.unpack(">I", data[52:56])
    db_type, creator = data[60:64].decode("latin-1"), data[64:68].decode("latin-1")
    count, = struct.unpack(">H", data[76:78])
    entries = []
    resource = attributes & 1
    for i in range(count):
        if resource:
            rtype, rid, off = struct.unpack(">4sHI", data[78 + 10 * i:88 + 10 * i])
            entries.append([rtype.decode("latin-1"), rid, off])
        else:
            off, = struct.unpack(">I", data[78 + 8 * i:82 + 8 * i])
            entries.append([None, None, off])
    ends = [e[2] for e in entries[1:]] + [len(data)]
    blocks = [data[e[2]:end] for e, end in zip(entries, ends)]
    info = b""
    if app_info:
        first = entries[0][2] if entries else len(data)
        info = data[app_info:first]
    return dict(name=name, attributes=attributes, type=db_type, creator=creator, info=info,
                entries=entries, blocks=blocks)


def u16(b, at):
    return struct.unpack(">H", b[at:at + 2])[0]


def u32(b, at):
    return struct.unpack(">I", b[at:at + 4])[0]


def cstr(b, at):
    end = b.index(b"\0", at)
    return b[at:end].decode("latin-1")


def action(b, at):
    n, flags = u16(b, at + 8), u16(b, at + 10)
    parts = [u16(b, at + 12), u16(b, at + 14), u16(b, at + 16)]
    texts = []
    for i in range(n):
        e = at + 26 + 16 * i
        if u16(b, e + 4) & 0x8000:
            texts.append(cstr(b, at + u16(b, e + 6)))
    out = "action n=%d flags=0x%04x texts=%s" % (n, flags, ",".join(texts))
    if parts[0]:
        a = at + parts[0]
        out += " s1=%s s2=%s" % (cstr(b, a + 12), cstr(b, a + u16(b, a + 2)))
    if parts[1]:
        out += " m=%d" % u16(b, at + parts[1])
    if parts[2]:
        out += " script=%d" % u16(b, at + parts[2] + 2)
    return out


ACTION_AT = {3: 52, 14: 52}
ACTION_OFFSET_AT = {8: 36, 10: 40, 11: 40, 12: 40, 17: 40}


def control(b, at):
    kind, size, attrs, value = u16(b, at + 8), u16(b, at + 6), u32(b, at + 10), u16(b, at + 26)
    out = "ctrl type=%d size=%d attributes=0x%08x value=%d" % (kind, size, attrs, value)
    if kind in (4, 5):
        out += " text=" + cstr(b, at + 36)
    elif kind == 8:
        out += " text=" + cstr(b, at + 38)
    elif kind in (11, 12):
        out += " text=" + cstr(b, at + 42)
    elif kind == 7 and attrs & 1:
        length = u16(b, at + 37)
        out += " link=%s L=%d" % (b[at + 44:at + 44 + length - 5].decode("latin-1"), length)
    where = ACTION_AT.get(kind)
    if kind in ACTION_OFFSET_AT and u16(b, at + ACTION_OFFSET_AT[kind]):
        where = 36 + u16(b, at + ACTION_OFFSET_AT[kind])
    if where:
        out += " " + action(b, at + where)
    return out, size


def forms(db):
    info = db["info"]
    print("db %s type=%s creator=%s attributes=0x%04x" % (db["name"], db["type"], db["creator"], db["attributes"]))
    print("appinfo sig=%s name=%s version=0x%04x flags=0x%04x forms=%d bars=%d tables=%d strings=%d" % (
        info[0:4].decode("latin-1"), cstr(info, 4), u16(info, 36), u16(info, 38), u16(info, 40), u16(info, 42),
        u16(info, 44), u16(info, 94)))
    for t in range(u16(info, 44)):
        e = 116 + 34 * t
        schema = u16(info, e + 32)
        fields = [cstr(info, schema + 34 + 44 * f) for f in range(u16(info, schema + 12))]
        print("table %s fields=%s" % (cstr(info, e), ",".join(fields)))
    for block in db["blocks"]:
        tag = block[0:4].decode("latin-1")
        if tag == "MENU":
            ids, at = [], 8
            for _ in range(u16(block, 4)):
                ids.append(str(u16(block, at)))
                at += u16(block, at + 2)
            print("menu items=%d ids=%s end=%d size=%d" % (u16(block, 4), ",".join(ids), at, len(block)))
            continue
        here, first = u16(block, 8), u16(block, 18)
        print("%s total=%d here=%d f=%d,%d,%d,%d scripts=%d first=%d" % (
            tag, u16(block, 6), here, u16(block, 10), u16(block, 12), u16(block, 4), u16(block, 14),
            u16(block, 16), first))
        at = first
        for _ in range(here):
            line, size = control(block, at)
            print("  " + line)
            at += size


def resources(db, bitmaps):
    print("db %s type=%s creator=%s attributes=0x%04x" % (db["name"], db["type"], db["creator"], db["attributes"]))
    for (rtype, rid, _), block in zip(db["entries"], db["blocks"]):
        if rtype == "Tbmp":
            print("Tbmp %d size=%d" % (rid, len(block)))
            if bitmaps:
                open(os.path.join(bitmaps, "%d.bin" % rid), "wb").write(block)
            continue
        menus = u16(block, 26)
        print("MBAR %d menus=%d head20=0x%04x" % (rid, menus, u16(block, 20)))
        for m in range(menus):
            e = 32 + 34 * m
            items = []
            for i in range(u16(block, e + 28)):
                it = u32(block, e + 30) + 8 * i
                key = block[it + 2]
                items.append("%d:%s:%s" % (u16(block, it), chr(key) if key else "", cstr(block, u32(block, it + 4))))
            print("  menu %s left=%d top=%d width=%d height=%d title=%d,%d,%d,%d items=%s" % (
                cstr(block, u32(block, e + 24)), u16(block, e + 4), u16(block, e + 6), u16(block, e + 8),
                u16(block, e + 10), u16(block, e + 16), u16(block, e + 18), u16(block, e + 20), u16(block, e + 22),
                "|".join(items)))


forms(container(sys.argv[1]))
resources(container(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None)
