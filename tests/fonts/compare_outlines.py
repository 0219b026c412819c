"""Usage: compare_outlines.py EMBEDDED ORIGINAL MEMBER TEXT

Reads an embedded TrueType program with fontTools and fails unless its checksums are right and it draws TEXT as the
original font does. Prints its tables, then the names of the glyphs that have an outline (at most 20).
"""
import struct
import sys

from fontTools.ttLib import TTFont, getSearchRange

embedded_path, original_path, member, text = sys.argv[1:]
embedded = TTFont(embedded_path, checkChecksums=2)
original = TTFont(original_path, fontNumber=int(member))

with open(embedded_path, "rb") as file:
    data = file.read()
assert sum(struct.unpack(f">{len(data) // 4}I", data)) % 2**32 == 0xB1B0AFBA
count, *search = struct.unpack(">4H", data[4:12])
assert tuple(search) == getSearchRange(count, 16)
tags = [data[12 + 16 * i:16 + 16 * i].decode() for i in range(count)]
for tag in tags:
    assert tag in ("head", "loca", "glyf") or embedded.reader[tag] == original.reader[tag], tag

names = original.getGlyphOrder()
embedded.setGlyphOrder(names)
for character in text:
    name = original.getBestCmap()[ord(character)]
    ours, theirs = (font["glyf"][name].getCoordinates(font["glyf"]) for font in (embedded, original))
    assert ours == theirs, name

offsets = embedded["loca"]
print(",".join(tags))
print(" ".join([name for i, name in enumerate(names) if offsets[i + 1] > offsets[i]][:20]))
