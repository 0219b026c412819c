"""The benchmark's documents. The same arguments always give the same pages."""
import base64
import json
import random
import struct
import zlib

PAGE_WIDTH, PAGE_HEIGHT, MARGIN = 11906, 16837, 1134
LINES_PER_PAGE, LINES_PER_PARAGRAPH, FONT_SIZE = 50, 5, 220
VOCABULARY = """a about account after all amount and any are as at be before board business by change clause company
contract cost date delivery each for from has in invoice is it market may month must not notice of on or order other
party payment period price report result sales service shall such term that the this to under which with written
year""".split()
# The advances of Liberation Sans, in thousandths of an em.
ADVANCES = {letter: width for width, letters in
            {222: "ijl", 278: " ft", 333: "r", 500: "cksvxyz", 556: "abdeghnopqu", 722: "w", 833: "m"}.items()
            for letter in letters}


def justified_line(rng, y, weight):
    """A full line of words with one x for each character, as a word processor lays it out."""
    def width(text):
        return sum(ADVANCES[letter] for letter in text) * FONT_SIZE / 1000

    room, words = PAGE_WIDTH - 2 * MARGIN, []
    while width(" ".join(words)) < room - 1400:
        words.append(rng.choice(VOCABULARY))
    text = " ".join(words)
    stretch, x, xs = (room - width(text)) / (len(words) - 1), MARGIN, []
    for letter in text:
        xs.append(f"{x:.0f}")
        x += width(letter) + (stretch if letter == " " else 0)
    return (f'<text x="{" ".join(xs)}" y="{y}" font-family="Liberation Sans" font-size="{FONT_SIZE}" '
            f'font-weight="{weight}">{text}</text>')


def text(rng, page):
    paragraphs = LINES_PER_PAGE // LINES_PER_PARAGRAPH
    for paragraph in range(paragraphs):
        yield f'<par_begin number="{page * paragraphs + paragraph + 1}" textPart="0" structureLevel="{int(paragraph == 0)}"/>'
        for line in range(paragraph * LINES_PER_PARAGRAPH, (paragraph + 1) * LINES_PER_PARAGRAPH):
            yield justified_line(rng, MARGIN + 290 * line, "bold" if line == 0 else "normal")
        yield "<par_end/>"


def vector(rng, _page):
    """2,000 shapes in 100 groups."""
    def near():
        return rng.randrange(900)

    def points(count):
        return " ".join(f"{near()} {near()}" for _ in range(count))

    def colour():
        return "#" + rng.randbytes(3).hex()

    for _ in range(100):
        left, top = rng.randrange(PAGE_WIDTH - 900), rng.randrange(PAGE_HEIGHT - 900)
        yield f'<g transform="translate({left} {top})" stroke="{colour()}" stroke-width="15">'
        for _ in range(5):
            x, y, size, fill = near(), near(), near(), colour()
            yield f'<rect x="{x}" y="{y}" width="{size}" height="{near()}" fill="{fill}"/>'
            yield f'<circle cx="{y}" cy="{x}" r="{size // 4}" fill="{fill}"/>'
            yield f'<polyline points="{points(6)}" fill="none"/>'
            yield f'<path d="M{points(1)} C{points(3)} L{points(1)} Q{points(2)} Z" fill="{fill}"/>'
        yield "</g>"


def picture(rng, width, height):
    """A PNG data URI that compresses like a chart: a grid of flat cells, and noise in its last column."""
    cell, rows = width // 10, []
    for _ in range(height // 20):
        flat = b"".join(rng.randbytes(3) * cell for _ in range(9))
        rows += [b"\0" + flat + rng.randbytes(3 * cell) for _ in range(20)]
    png = b"\x89PNG\r\n\x1a\n"
    for chunk in (b"IHDR" + struct.pack(">2I5B", width, height, 8, 2, 0, 0, 0), b"IDAT" + zlib.compress(b"".join(rows)), b"IEND"):
        png += struct.pack(">I", len(chunk) - 4) + chunk + struct.pack(">I", zlib.crc32(chunk))
    return "data:image/png;base64," + base64.b64encode(png).decode()


def images(rng, _page):
    """A logo that every page repeats, and a large picture of the page's own."""
    yield f'<image x="{MARGIN}" y="600" width="2000" height="1000" href="{picture(random.Random(0), 200, 100)}"/>'
    yield f'<image x="{MARGIN}" y="2400" width="9600" height="6400" href="{picture(rng, 1200, 800)}"/>'


def write_pages(kind, count, folder):
    """Returns the paths of the pages."""
    rng, paths = random.Random(1), [folder / f"{kind.__name__}-{page:04}.svg" for page in range(count)]
    for page, path in enumerate(paths):
        path.write_text("\n".join([f'<svg xmlns="http://www.w3.org/2000/svg" width="{PAGE_WIDTH}" height="{PAGE_HEIGHT}">',
                                   *kind(rng, page), "</svg>"]))
    return paths


def write_structure(page_count, folder):
    """Returns the path of a description that tags so many text pages."""
    path, paragraphs = folder / f"structure-{page_count}.json", page_count * LINES_PER_PAGE // LINES_PER_PARAGRAPH
    path.write_text(json.dumps({"language": 0x0409, "sections": [{"first": 1, "last": paragraphs}]}))
    return path


if __name__ == "__main__":
    # workloads.py KIND COUNT FOLDER: writes so many pages of a kind, and the description that tags them.
    import sys
    from pathlib import Path

    kind, count, folder = globals()[sys.argv[1]], int(sys.argv[2]), Path(sys.argv[3])
    write_pages(kind, count, folder)
    if kind is text:
        write_structure(count, folder)
