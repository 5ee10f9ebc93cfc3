"""What every generated font shares: fixed dates, the name table, licence texts, saving."""

import io
import re

from fontTools.ttLib import TTFont

# 2024-01-01T00:00:00Z in the head table's epoch (seconds since 1904-01-01), so that a rerun
# writes the same bytes.
FIXED_TIMESTAMP = 3786825600

INTER_SOURCE = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"
INTER_COPYRIGHT_FILE = "/usr/share/doc/fonts-inter-variable/copyright"

OFL_NOTICE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
              "This license is available with a FAQ at: https://openfontlicense.org")
OFL_URL = "https://openfontlicense.org"


def set_names(font, names):
    """Replaces the name table with the given {name id: text} records (Windows and Mac Unicode)."""
    table = font["name"]
    table.names = []
    for name_id in sorted(names):
        table.setName(names[name_id], name_id, 3, 1, 0x409)
        table.setName(names[name_id], name_id, 0, 4, 0)


def fix_dates(font):
    font["head"].created = FIXED_TIMESTAMP
    font["head"].modified = FIXED_TIMESTAMP
    font.recalcTimestamp = False


def save(font, path):
    fix_dates(font)
    buffer = io.BytesIO()
    font.save(buffer)
    with open(path, "wb") as f:
        f.write(buffer.getvalue())


def reload(font):
    """A compiled and re-read copy: later steps then see the font exactly as it will be saved."""
    fix_dates(font)
    buffer = io.BytesIO()
    font.save(buffer)
    buffer.seek(0)
    copy = TTFont(buffer)
    copy.recalcTimestamp = False
    return copy


def inter_licence_text():
    """Inter's copyright line and OFL text, as Debian's packaging records them."""
    with open(INTER_COPYRIGHT_FILE, encoding="utf-8") as f:
        text = f.read()
    copyright_line = re.search(r"^Files: \*\nCopyright: (.*)$", text, re.M).group(1).strip()
    body = re.search(r"^License: OFL-1.1\n((?: .*\n?)+)", text, re.M).group(1)
    lines = []
    for line in body.splitlines():
        line = line[1:] if line.startswith(" ") else line
        lines.append("" if line == "." else line)
    rule = "-" * 59
    return ("Copyright (c) " + copyright_line + "\n\n"
            "This Font Software is licensed under the SIL Open Font License, Version 1.1.\n"
            "This license is copied below, and is also available with a FAQ at:\n"
            "https://openfontlicense.org\n\n\n" + rule + "\nSIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n" +
            rule + "\n\n" + "\n".join(lines).rstrip() + "\n")
