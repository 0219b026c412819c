"""Times qdpdf against the floor, which is what zlib alone needs for the document's streams, and against rsvg-convert.

Usage: measure.py QDPDF
"""
import re
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

import workloads

REPEATS = 5


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def best_times(*works):
    """The shortest time of each piece of work. They take turns, so that a busy moment does not favour one."""
    return [min(times) for times in zip(*([seconds(work) for work in works] for _ in range(REPEATS)))]


def command(*arguments):
    return lambda: subprocess.run(arguments, check=True)


def deflating(pdf):
    """The work of compressing the document's streams again."""
    data = pdf.read_bytes()
    starts = re.finditer(rb"/FlateDecode\s?/Length (\d+)[^>]*>>\nstream\n", data)
    streams = [zlib.decompress(data[start.end():start.end() + int(start[1])]) for start in starts]
    return lambda: [zlib.compress(stream, 9) for stream in streams]


def main(qdpdf, folder):
    pdf = folder / "out.pdf"

    def export(pages, *options):
        return command(qdpdf, *options, "-o", pdf, *pages)

    def peak_kib(pages):
        report = folder / "peak"
        command("/usr/bin/time", "-f", "%M", "-o", report, qdpdf, "-o", pdf, *pages)()
        return int(report.read_text())

    text = workloads.write_pages(workloads.text, 2000, folder)
    vector = workloads.write_pages(workloads.vector, 50, folder)
    images = workloads.write_pages(workloads.images, 120, folder)

    print("| workload | qdpdf | floor | x the floor | rsvg-convert | x faster |\n|---|---|---|---|---|---|")
    for name, pages in (("text", text[:200]), ("vector", vector), ("images", images[:40])):
        export(pages)()
        ours, floor = best_times(export(pages), deflating(pdf))
        peer = seconds(command("rsvg-convert", "-f", "pdf", "-o", pdf, *pages))
        print(f"| {name}, {len(pages)} pages | {ours:.2f} s | {floor:.2f} s | {ours / floor:.2f} | {peer:.1f} s "
              f"| {peer / ours:.1f} |", flush=True)

    short, long = best_times(*(export(text[:count], "--structure", workloads.write_structure(count, folder))
                               for count in (200, 2000)))
    print(f"\nTagged text: 200 pages {short:.2f} s, 2,000 pages {long:.2f} s, {long / short:.1f} x as long")
    for name, few, many in (("text", text[:200], text), ("picture", images[:20], images)):
        growth = (peak_kib(many) - peak_kib(few)) / (len(many) - len(few))
        print(f"Peak memory grows by {growth:.1f} KiB for each {name} page")


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as temporary:
        main(sys.argv[1], Path(temporary))
