"""Times qdpdf against the floor, which is what zlib alone needs for the document's streams, and against rsvg-convert.

With valgrind installed, it also counts instructions: all those of the qdpdf process, against those that zlib's
functions execute when Python compresses the same streams again. Unlike the time, the count does not depend on what
else the machine is doing.

Usage: measure.py QDPDF
       measure.py --deflate PDF    (what the floor's count is taken of)
"""
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

import workloads

REPEATS = 5
EXAMPLE_REPEATS = 50  # The four pages of examples/, to 200 pages.


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def best_times(*works):
    """The shortest time of each piece of work. They take turns, so that a busy moment does not favour one."""
    return [min(times) for times in zip(*([seconds(work) for work in works] for _ in range(REPEATS)))]


def command(*arguments):
    return lambda: subprocess.run(arguments, check=True)


def streams_of(pdf):
    data = pdf.read_bytes()
    starts = re.finditer(rb"/FlateDecode\s?/Length (\d+)[^>]*>>\nstream\n", data)
    return [zlib.decompress(data[start.end():start.end() + int(start[1])]) for start in starts]


def deflating(pdf):
    """The work of compressing the document's streams again."""
    streams = streams_of(pdf)
    return lambda: [zlib.compress(stream, 9) for stream in streams]


# The zlib calls that zlib.compress makes, by their exact names. Callgrind turns counting on when one is entered and off
# when it is left, and again for a call that matches inside: a pattern such as "deflate*" would also match deflateReset,
# which deflateInit2_ calls, and so leave out the clearing of the hash table that follows it.
ZLIB_CALLS = ("deflateInit2_", "deflate", "deflateEnd")


def instructions(folder, *arguments, only=()):
    """What callgrind counts for the command, or for the functions named in `only` and what they call."""
    report = folder / "callgrind.out"
    options = [f"--toggle-collect={name}" for name in only]
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={report}", *options, *map(str, arguments)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(re.search(r"^(?:summary|totals): (\d+)", report.read_text(), re.MULTILINE)[1])


def main(qdpdf, folder):
    pdf = folder / "out.pdf"
    counting = shutil.which("valgrind") is not None

    def export(pages, *options):
        return command(qdpdf, *options, "-o", pdf, *pages)

    def peak_kib(pages):
        report = folder / "peak"
        command("/usr/bin/time", "-f", "%M", "-o", report, qdpdf, "-o", pdf, *pages)()
        return int(report.read_text())

    text = workloads.write_pages(workloads.text, 2000, folder)
    vector = workloads.write_pages(workloads.vector, 50, folder)
    images = workloads.write_pages(workloads.images, 120, folder)
    examples = sorted((Path(__file__).parent.parent / "examples").glob("*.svg")) * EXAMPLE_REPEATS
    # With a title, which an accessible document needs: without one, qdpdf warns.
    tagging = ("--title", "Tagged text", "--structure", workloads.write_structure(200, folder))

    print("| workload | qdpdf | floor | x the floor | instructions, x the floor | rsvg-convert | x faster |\n"
          "|---|---|---|---|---|---|---|")
    figures = {}
    for name, pages, options in (("text", text[:200], ()), ("tagged text", text[:200], tagging),
                                 ("examples", examples, ()), ("vector", vector, ()), ("images", images[:40], ())):
        export(pages, *options)()
        ours, floor = best_times(export(pages, *options), deflating(pdf))
        counted = "–"
        if counting:
            floor_count = instructions(folder, sys.executable, "-B", __file__, "--deflate", pdf, only=ZLIB_CALLS)
            our_count = instructions(folder, qdpdf, *options, "-o", pdf, *pages)
            counted = f"{our_count / floor_count:.2f} ({our_count / 1e9:.2f} G)"
            figures[name] = (ours, our_count)
        else:
            figures[name] = (ours, None)
        peer = "– | –"  # It knows no structure.
        if not options:
            peer_time = seconds(command("rsvg-convert", "-f", "pdf", "-o", pdf, *pages))
            peer = f"{peer_time:.1f} s | {peer_time / ours:.1f}"
        print(f"| {name}, {len(pages)} pages | {ours:.2f} s | {floor:.2f} s | {ours / floor:.2f} | {counted} | {peer} |",
              flush=True)

    (untagged, untagged_count), (tagged, tagged_count) = figures["text"], figures["tagged text"]
    counted = f", {tagged_count / untagged_count:.3f} x the instructions" if counting else ""
    print(f"\nTagged text takes {tagged / untagged:.3f} x the time of untagged text{counted}")
    title = tagging[:2]
    short, long = best_times(*(export(text[:count], *title, "--structure", workloads.write_structure(count, folder))
                               for count in (200, 2000)))
    print(f"Tagged text: 200 pages {short:.2f} s, 2,000 pages {long:.2f} s, {long / short:.1f} x as long")
    # Each copy of the examples numbers its paragraphs as the first did.
    structure = ("--structure", examples[0].parent / "structure.json")
    counts = (1000, 4000, 8000)
    repeated = best_times(*(export(examples[:4] * (count // 4), *title, *structure) for count in counts))
    print("Tagged examples, their paragraph numbers repeated: " +
          ", ".join(f"{count:,} pages {taken:.2f} s" for count, taken in zip(counts, repeated)) +
          f", {repeated[-1] / repeated[0]:.1f} x as long for {counts[-1] // counts[0]} x the pages")
    for name, few, many in (("text", text[:200], text), ("picture", images[:20], images)):
        growth = (peak_kib(many) - peak_kib(few)) / (len(many) - len(few))
        print(f"Peak memory grows by {growth:.1f} KiB for each {name} page")


if __name__ == "__main__":
    if sys.argv[1] == "--deflate":
        deflating(Path(sys.argv[2]))()
    else:
        with tempfile.TemporaryDirectory() as temporary:
            main(sys.argv[1], Path(temporary))
