#!/usr/bin/python3
"""Checks the built manual: doc/check_manual.py build/doc/Návod/Návod.pdf

- every chapter of the Markdown is in the table of contents with the page it starts on, and
  the PDF has an outline (bookmarks);
- every font is embedded (pdffonts);
- it shows at least as many pictures as the Markdown references, and each referenced file
  exists (pdfimages).

Exits with 77 (skipped) when the converter is not installed, since then no manual is built."""

import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "manual")
SKIP = 77


def tool(*cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          check=True).stdout


def main(argv):
    pdf = argv[0]
    try:
        import markdown  # noqa: F401
        import weasyprint  # noqa: F401
    except ImportError as e:
        print("SKIP: the converter is missing (%s)" % e.name)
        return SKIP
    failures = []

    def check(cond, what):
        print(("ok   " if cond else "FAIL ") + what)
        if not cond:
            failures.append(what)
        return cond

    if not check(os.path.isfile(pdf), "%s was built (a build configured before the converter "
                                      "was installed needs cmake to run again)" % pdf):
        return 1

    text = "".join(open(p, encoding="utf-8").read()
                   for p in sorted(glob.glob(os.path.join(SOURCE, "[0-9]*.md"))))
    # Fenced code holds shell comments, not headings.
    prose = re.sub(r"```.*?```", "", text, flags=re.S)
    chapters = [re.sub(r"\s*\{[^}]*\}\s*$", "", h).strip()
                for h in re.findall(r"^# (.+)$", prose, flags=re.M)]
    pictures = re.findall(r"!\[[^\]]*\]\(([^)\s]+)", prose)

    info = tool("pdfinfo", pdf)
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    check(pages >= 10, "the manual has %d pages" % pages)

    # Page by page text; the table of contents is on the pages after the cover.
    page_text = tool("pdftotext", "-layout", pdf, "-").split("\f")
    toc = "\n".join(t for t in page_text[1:4] if "Obsah" in t or "...." in t)
    check("Obsah" in toc, "a table of contents ('Obsah') follows the cover")
    for title in chapters:
        # A title too long for one line of the contents wraps: match its last words.
        words = title.split()
        m = re.search(r"%s\s*\.*\s*(\d+)\s*$" % r"\s+".join(map(re.escape, words[-3:])), toc,
                      re.M)
        if not check(m is not None, "contents list %r with a page number" % title):
            continue
        page = int(m.group(1))
        body = re.sub(r"\s+", " ", page_text[page - 1]) if 0 < page <= pages else ""
        check(" ".join(words) in body, "%r starts on page %d as the contents say" % (title, page))
    raw = open(pdf, "rb").read()
    check(b"/Outlines" in raw, "the PDF has an outline (bookmarks)")

    fonts = tool("pdffonts", pdf).splitlines()[2:]
    check(len(fonts) > 0, "pdffonts lists %d fonts" % len(fonts))
    for row in fonts:
        # name, type (one or two words), encoding, emb, sub, uni, object, id
        cols = row.split()
        check(len(cols) >= 7 and cols[-5] == "yes", "embedded: %s" % row.strip())

    missing = [p for p in pictures if not os.path.isfile(os.path.join(SOURCE, p))]
    check(pictures and not missing, "%d pictures referenced, missing files: %s"
          % (len(pictures), missing or "none"))
    images = [line for line in tool("pdfimages", "-list", pdf).splitlines()[2:]
              if line.split()[2] == "image"]
    check(len(images) >= len(pictures),
          "pdfimages shows %d pictures for %d references" % (len(images), len(pictures)))

    print("%d check(s) failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
