"""Usage: plain_text.py [--words] FILE

Prints the lines of a UTF-8 text as a search compares them: in NFKC, without white space and bidi controls, and
empty lines left out. With --words, its words instead, one on each line, as white space divides them."""
import re
import sys
import unicodedata

BIDI_CONTROLS = "\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069"

words = sys.argv[1] == "--words"
with open(sys.argv[-1], encoding="utf-8") as text:
    content = re.sub(f"[{BIDI_CONTROLS}]", "", unicodedata.normalize("NFKC", text.read()))
    if words:
        print("\n".join(content.split()))
    else:
        for line in content.splitlines():
            line = re.sub("\\s", "", line)
            if line:
                print(line)
