#!/usr/bin/python3
"""An independent client of `cradlesim --scanner`: pyserial on its
pseudo-terminal, the adapter programmed by hand, then frames whose bytes are
traps for a parser (length bytes 07 and 0A, a checksum FF) and the protocol's
examples; replies and the files dumped at exit are checked.

usage: scanner_client.py <path of the cradlesim program>
Exit status 0 when every check passed; each failure is printed."""

import os
import signal
import subprocess
import sys
import tempfile
import time

import serial

FREE_START = 2000000
RECORD_OVERHEAD = 16


def frame(payload: bytes) -> bytes:
    """Length byte (one short for a read), payload, checksum to 0xA5."""
    total = len(payload) + 2
    length = total - 1 if payload[:1] == b"2" else total
    body = bytes([length]) + payload
    return body + bytes([(0xA5 - sum(body)) % 256])


def exchange(port, data: bytes, wait=0.5) -> bytes:
    port.write(data)
    got = b""
    end = time.monotonic() + wait
    while time.monotonic() < end and not got.endswith(b"\r"):
        got += port.read(1)
    return got


def cost(fields):
    return sum(len(f) for f in fields) + RECORD_OVERHEAD


def main():
    cli = sys.argv[1]
    failures = []

    def check(name, got, want):
        if got != want:
            failures.append(f"{name}: got {got!r}, want {want!r}")

    with tempfile.TemporaryDirectory() as tmp:
        fixture = os.path.join(tmp, "fixture.txt")
        records = [("1", [f"I{i}", "5"]) for i in range(101)]
        records.append(("5", ["CAF", "Café crème", "V", "1", "2", "3", "", "4"]))
        with open(fixture, "w", encoding="utf-8") as f:
            for file, fields in records:
                f.write(f"{file}: {'~'.join(fields)}\n")
        free = FREE_START - sum(cost([x.encode("cp1252") for x in fields]) for _, fields in records)

        proc = subprocess.Popen([cli, "--scanner", "--fixture", fixture, "--dump-at-exit"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        path = proc.stdout.readline().decode().strip()
        port = serial.Serial(path, 9600, timeout=0.05)

        # The adapter: echo in command mode, then 9600 ('2') and transparent ('Q').
        check("adapter echo", exchange(port, b"\x0f", 0.3)[:1], b"\x0f")
        port.write(b"\x072Q")
        time.sleep(0.05)

        check("count file 5", exchange(port, bytes.fromhex("0430353C")), b"1\r")
        check("read the item in read order", exchange(port, frame(b"250~")),
              "CAF~Café crème~1~2~3~V~~4\r".encode("cp1252"))
        check("read record 100 of file 1 (length byte 07)", exchange(port, bytes.fromhex("0732313130307E2C")),
              b"I100~5\r")
        check("display with checksum FF",
              exchange(port, bytes.fromhex("15343033") + b"Add to Inventory" + b"\xff"), b"True\r")
        for n in range(1, 7):
            blank = bytes.fromhex("153430") + bytes([0x30 + n]) + b" " * 16 + bytes([0xFB - (n - 1)])
            check(f"blank line {n}", exchange(port, blank), b"True\r")
        free -= cost([b"10", b"1"])
        check("write the index entry (length byte LF)", exchange(port, bytes.fromhex("0A333630203130203130")),
              f"{free}\r".encode())
        free -= cost([b"ABC123", b"4"])
        check("write a scan", exchange(port, bytes.fromhex("0E33303020414243313233203434")), f"{free}\r".encode())
        check("clear file 3", exchange(port, bytes.fromhex("0431333D")), b"True\r")
        check("read record 12 of file 3", exchange(port, bytes.fromhex("06323331327E59")),
              b"FALSE\r")
        check("resync", exchange(port, b"\xff" * 4), b"True\r")
        check("bad checksum", exchange(port, bytes.fromhex("0430353D")), b"")
        check("leave sync mode", exchange(port, bytes.fromhex("03356D")), b"True\r")
        check("silent after leaving", exchange(port, bytes.fromhex("0430353C")), b"")
        port.close()

        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=10)
        if proc.returncode != 0:
            failures.append(f"cradlesim exited with {proc.returncode}: {err.decode(errors='replace')}")
        dump = out.decode("utf-8").splitlines()
        want = [f"{file}: {'~'.join(fields)}" for file, fields in records if file != "5"]
        want = ["0: ABC123~4"] + want + ["5: CAF~Café crème~V~1~2~3~~4", "6: 10~1"]
        check("files dumped at exit", dump, want)

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
