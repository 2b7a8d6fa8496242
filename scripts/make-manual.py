#!/usr/bin/env python3
"""Builds KORA.MAN, the disk manual, from its ten pages.

    scripts/make-manual.py [PAGES_DIR] [OUTPUT]

PAGES_DIR (default scripts/manual/ of this tree) holds page-01.txt to
page-10.txt, plain UTF-8 text of at most 22 lines each, every line at most
79 characters that code page 437 can show. OUTPUT (default data/KORA.MAN)
gets fixed records of 79 CP437 characters without line ends, 25 records a
page: each line padded with spaces, and the records after the last line of
a page blank (the viewer shows the first 22 of each page). A page that
breaks a rule is reported with its line and nothing is written.
"""
import pathlib
import sys

RECORD = 79
RECORDS_PER_PAGE = 25
SHOWN_ROWS = 22
PAGES = 10


def page_records(path):
    errors = []
    text = path.read_text(encoding="utf-8")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) > SHOWN_ROWS:
        errors.append(f"{path.name}: {len(lines)} lines, more than {SHOWN_ROWS}")
    records = []
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\r")
        try:
            data = line.encode("cp437")
        except UnicodeEncodeError as e:
            errors.append(f"{path.name}:{number}: {line[e.start]!r} has no CP437 form")
            continue
        if any(b < 32 for b in data):
            errors.append(f"{path.name}:{number}: a control character (a tab?)")
        if len(data) > RECORD:
            errors.append(f"{path.name}:{number}: {len(data)} characters, more than {RECORD}")
        records.append(data.ljust(RECORD, b" "))
    records += [b" " * RECORD] * (RECORDS_PER_PAGE - len(records))
    return records, errors


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    pages_dir = pathlib.Path(argv[1]) if len(argv) > 1 else root / "scripts" / "manual"
    output = pathlib.Path(argv[2]) if len(argv) > 2 else root / "data" / "KORA.MAN"
    manual = bytearray()
    errors = []
    for page in range(1, PAGES + 1):
        path = pages_dir / f"page-{page:02d}.txt"
        if not path.is_file():
            errors.append(f"{path}: missing")
            continue
        records, page_errors = page_records(path)
        errors += page_errors
        manual += b"".join(records[:RECORDS_PER_PAGE])
    if errors:
        for e in errors:
            print(f"make-manual: {e}", file=sys.stderr)
        return 1
    partial = output.with_name(output.name + ".tmp")
    partial.write_bytes(bytes(manual))
    partial.replace(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
