#!/usr/bin/python3
"""Builds the Czech manual: the Markdown chapters of doc/manual/ (in the order of their file
names) become one HTML document with a cover and a table of contents, printed to PDF.

    doc/build_manual.py OUTPUT.pdf [--html OUTPUT.html]

Needs Debian's python3-markdown and weasyprint; exits with 77 when either is missing, so the
build and the test can tell "no converter" from a failure."""

import datetime
import glob
import html
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "manual")
NO_CONVERTER = 77

try:
    import markdown
    import weasyprint
except ImportError as e:
    print("Návod nelze vytvořit: chybí převodník (%s); nainstalujte python3-markdown a "
          "weasyprint." % e.name, file=sys.stderr)
    sys.exit(NO_CONVERTER)


def chapters():
    return sorted(glob.glob(os.path.join(SOURCE, "[0-9]*.md")))


def version():
    """The program's version, from the project line of the top CMakeLists.txt."""
    with open(os.path.join(HERE, "..", "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(VRN VERSION ([0-9.]+)", f.read())
    return m.group(1) if m else ""


def edition_date():
    """The date of the last change to the manual's sources (stable between builds)."""
    try:
        out = subprocess.run(["git", "-C", HERE, "log", "-1", "--format=%cs", "--", "."],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             check=True).stdout.strip()
        if out:
            d = datetime.date.fromisoformat(out)
            return "%d. %d. %d" % (d.day, d.month, d.year)
    except (OSError, subprocess.CalledProcessError, ValueError):
        pass
    return ""


def figures(body):
    """A paragraph holding only a picture becomes a figure whose caption is the picture's
    alternative text."""
    def fig(m):
        img = m.group(1)
        alt = re.search(r'alt="([^"]*)"', img)
        caption = "<figcaption>%s</figcaption>" % alt.group(1) if alt and alt.group(1) else ""
        return "<figure>%s%s</figure>" % (img, caption)
    return re.sub(r"<p>\s*(<img [^>]*>)\s*</p>", fig, body)


def toc_html(tokens):
    def items(ts):
        out = []
        for t in ts:
            sub = "<ul>%s</ul>" % "".join(items(t["children"])) if t["children"] else ""
            out.append('<li><a href="#%s">%s</a>%s</li>' % (t["id"], t["name"], sub))
        return out
    return '<nav id="obsah"><h1 class="toc-title">Obsah</h1><ul>%s</ul></nav>' % \
        "".join(items(tokens))


def build(out_pdf, out_html=None):
    text = "\n\n".join(open(p, encoding="utf-8").read() for p in chapters())
    md = markdown.Markdown(extensions=["toc", "tables", "attr_list", "fenced_code", "def_list"],
                           extension_configs={"toc": {"toc_depth": "1-2"}})
    body = figures(md.convert(text))
    cover = ('<section id="titul"><p class="product">VRN</p>'
             '<h1 class="cover-title">Návod k obsluze programu</h1>'
             '<p class="subtitle">Půjčovna nářadí a strojů: smlouvy, faktury, pokladna, '
             'evidence a zálohy</p>'
             '<p class="edition">Verze programu %s%s</p></section>'
             % (html.escape(version()), ", vydání " + edition_date() if edition_date() else ""))
    doc = ('<!DOCTYPE html><html lang="cs"><head><meta charset="utf-8">'
           '<title>VRN – návod k obsluze</title></head><body>%s%s<main>%s</main></body></html>'
           % (cover, toc_html(md.toc_tokens), body))
    os.makedirs(os.path.dirname(os.path.abspath(out_pdf)), exist_ok=True)
    if out_html:
        with open(out_html, "w", encoding="utf-8") as f:
            f.write(doc)
    tmp = out_pdf + ".part"
    weasyprint.HTML(string=doc, base_url=SOURCE + "/").write_pdf(
        tmp, stylesheets=[weasyprint.CSS(filename=os.path.join(HERE, "manual.css"))])
    os.replace(tmp, out_pdf)


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    out_html = argv[argv.index("--html") + 1] if "--html" in argv else None
    build(argv[0], out_html)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
