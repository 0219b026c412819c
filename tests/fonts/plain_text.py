"""Usage: plain_text.py FILE

Prints the lines of a UTF-8 text as a search compares them: in NFKC, without white space and bidi controls, and
empty lines left out."""
import re
import sys
import unicodedata

BIDI_CONTROLS = "\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069"

with open(sys.argv[1], encoding="utf-8") as text:
    for line in text.read().splitlines():
        line = re.sub(f"[\\s{BIDI_CONTROLS}]", "", unicodedata.normalize("NFKC", line))
        if line:
            print(line)
