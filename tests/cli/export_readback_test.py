#!/usr/bin/env python3
"""qorvel export, read back by real parsers: every byte value a field can hold
goes through `--format json` (read with the json module) and `--format csv`
(read with the csv module, an RFC 4180 reader), and must come back as the
text the Windows code page gives for it, a backslash and a quote included.

A catalog line cannot hold CR (it ends the line) or Ctrl-Z (it ends the
file); the file name and extension are words of the file-name field, so the
word separators (codes 9 to 19 and the blank) cannot stand in them either:
those go through the map code, which holds them. Every other byte goes
through every field, in its middle and (map code and description) first.
CSV is read with --raw-csv as it is, and without it with the ' that guards a
field a spreadsheet would take for a formula.

    export_readback_test.py QORVEL_BINARY
"""

import codecs
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

CR, CTRL_Z = 13, 26
SEPARATORS = set(range(9, 20)) | {32}
EVERY = [b for b in range(256) if b not in (CR, CTRL_Z)]
FORMULA = ("=", "+", "-", "@", "\t", "\r")  # how a spreadsheet formula may start


def holes_as_c1(error):
    # The five codes the code page leaves undefined stand for the C1 control
    # of the same value.
    bad = error.object[error.start:error.end]
    return "".join(chr(b) for b in bad), error.end


codecs.register_error("c1", holes_as_c1)


def text(raw):
    return raw.decode("cp1252", errors="c1")


def build(directory):
    """Writes the catalog and its map file; gives the expected records by name."""
    lines, maps, expected = [], [], {}
    for b in EVERY:
        byte = bytes([b])
        hexa = b"%02X" % b
        code = b"M" + byte + b"M"  # in the middle: only trailing blanks are trimmed
        if b in SEPARATORS:
            name, extension = b"S" + hexa, b"SEP"
        else:
            name, extension = b"N" + byte + hexa, b"X" + byte + b"X"
        lines.append(name.ljust(9) + extension + b" " + code)
        expected[text(name)] = (text(extension), text(code), "")
    # Each byte first in a map code, and first in a description.
    for b in EVERY:
        byte = bytes([b])
        hexa = b"%02X" % b
        lines.append((b"C" + hexa).ljust(9) + b"TXT " + byte + b"MM")
        expected[text(b"C" + hexa)] = ("TXT", text(byte + b"MM"), "")
        maps.append(b"E" + hexa + b" " + byte + b" first")
        lines.append((b"F" + hexa).ljust(9) + b"TXT E" + hexa)
        expected[text(b"F" + hexa)] = ("TXT", text(b"E" + hexa), text(byte + b" first"))
    # Descriptions of 40 bytes, each through its own map code.
    for i in range(0, len(EVERY), 40):
        chunk = bytes(EVERY[i:i + 40])
        code = b"D%02d" % (i // 40)
        maps.append(code + b" " + chunk)
        name = b"DESC%02d" % (i // 40)
        lines.append(name.ljust(9) + b"TXT " + code)
        expected[text(name)] = ("TXT", text(code), text(chunk))
    with open(os.path.join(directory, "E.QRV"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))
    with open(os.path.join(directory, "E.MAP"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in maps))
    return expected


def export(binary, directory, form, *options):
    run = subprocess.run([binary, "export", "--format", form, *options, "E.QRV"], cwd=directory,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if run.returncode != 0 or run.stderr:
        raise AssertionError(f"export {form}: status {run.returncode}, {run.stderr!r}")
    return run.stdout.decode("utf-8")  # strict: it must be UTF-8


def compare(form, records, expected):
    failures = []
    names = [r[0] for r in records]
    if sorted(names) != sorted(expected):
        failures.append(f"{form}: names {sorted(set(names) ^ set(expected))!r} differ")
    for name, extension, code, description in records:
        want = expected.get(name)
        if want is not None and (extension, code, description) != want:
            failures.append(f"{form}: {name!r}: got {(extension, code, description)!r}, want {want!r}")
    return failures


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="qorvel-export-") as directory:
        expected = build(directory)

        records = json.loads(export(binary, directory, "json"))
        if not all(isinstance(r, dict) and list(r) == ["name", "extension", "map", "description"] for r in records):
            failures.append("json: a record is not {name, extension, map, description}")
        else:
            failures += compare("json", [tuple(r.values()) for r in records], expected)

        # With --raw-csv every field as it is; without, a field a spreadsheet
        # would run as a formula gets a ' in front.
        guarded = {name: tuple("'" + f if f[:1] in FORMULA else f for f in fields) for name, fields in expected.items()}
        for options, want in ((["--raw-csv"], expected), ([], guarded)):
            form = " ".join(["csv"] + options)
            out = export(binary, directory, "csv", *options)
            rows = list(csv.reader(io.StringIO(out, newline=""), strict=True))
            if rows[:1] != [["name", "extension", "map", "description"]]:
                failures.append(f"{form}: header {rows[:1]!r}")
            if any(len(row) != 4 for row in rows):
                failures.append(f"{form}: a record without four fields")
            else:
                failures += compare(form, [tuple(row) for row in rows[1:]], want)
            # Every record ends with CR LF, the last one too.
            if not out.endswith("\r\n") or out.count("\r\n") != len(rows):
                failures.append(f"{form}: records not ended by CR LF")

    # The fields did hold what they should: a backslash and a quote among them.
    assert "N\\5C" in expected and 'N"22' in expected
    for failure in failures:
        print(failure)
    print(f"{len(expected)} records, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
