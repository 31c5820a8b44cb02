#!/usr/bin/env python3
"""Says which texts a screenshot shows, read by OCR (tesseract), within a rectangle.

Usage: reads-on-screen.py <screenshot> <width>x<height>+<x>+<y> <tesseract language> <text>...
Prints each text not found and exits 1 when any is missing, 0 when all are shown.

The skin draws light text on dark parts and dark text on light ones, in small sizes, next to
the frames of fields: the rectangle is read at two enlargements, as it is, inverted and in black
and white, each in two page layouts, and a text counts as shown when one of the readings holds
its words in order, each word exactly as written, its case too: a word of one language never
passes for its neighbour in another ("December" for "Dezember" or "december", "Open" for "Openen"),
and a reading that misses a letter is left for the next one. The readings stop once every text was found (most are
in the first): they take most of the time of a test that reads the screen.
"""
import os
import re
import subprocess
import sys
import tempfile


def words(text):
    return [w for w in re.split(r"[^\w]+", text) if w]


def shown(reading, text):
    wanted = words(text)
    in_order = any(reading[start:start + len(wanted)] == wanted for start in range(len(reading) - len(wanted) + 1))
    # OCR reads a narrow space as none: "File name" as "Filename".
    return in_order or (len(wanted) > 1 and "".join(wanted) in reading)


# The readings in the order they most often hold every word on this program's screens (most
# texts read at once; "OK" and "Cancel" alone on a button at 400 % as one block of sparse text):
# (enlargement, look, page layout).
READINGS = [(scale, look, layout)
            for scale, look in (("300%", ()), ("400%", ()), ("300%", ("-threshold", "50%", "-negate")),
                                ("400%", ("-threshold", "50%", "-negate")), ("300%", ("-negate",)),
                                ("400%", ("-negate",)))
            for layout in ("6", "11")]


def readings(screenshot, rectangle, language):
    """Each reading's words in turn. The tools' timeouts are far bounds only a hang reaches."""
    with tempfile.TemporaryDirectory() as folder:
        picture = f"{folder}/part.png"
        made = None
        for scale, look, layout in READINGS:
            if made != (scale, look):
                subprocess.run(["convert", screenshot, "-crop", rectangle, "+repage", "-resize", scale,
                                "-colorspace", "Gray", *look, picture], check=True, timeout=60)
                made = (scale, look)
            out = subprocess.run(["tesseract", picture, "-", "-l", language, "--psm", layout],
                                 capture_output=True, text=True, timeout=120,
                                 env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
            yield words(out)


def main():
    screenshot, rectangle, language, *texts = sys.argv[1:]
    missing = list(texts)
    for reading in readings(screenshot, rectangle, language):
        missing = [t for t in missing if not shown(reading, t)]
        if not missing:
            break
    for t in missing:
        print(f'not shown: "{t}"')
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
