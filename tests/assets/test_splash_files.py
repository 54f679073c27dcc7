"""The splash page and its logo, checked against what the page must be."""
import html.parser
import os
import pathlib
import re
import struct
import subprocess
import sys

ROOT = pathlib.Path(os.environ.get("VORNAK_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
sys.path.insert(0, str(ROOT / "scripts"))
from pngfile import png_chunks, rgba_rows  # noqa: E402
PAGE = ROOT / "splash" / "index.html"
LOGO = ROOT / "splash" / "logo-white.png"


def test_logo_format():
    chunks = png_chunks(LOGO.read_bytes())
    assert [kind for kind, _ in chunks] == ["IHDR", "IDAT", "IEND"]
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(
        ">IIBBBBB", chunks[0][1])
    assert (width, height) == (172, 175)
    assert (depth, colour, compression, filtering, interlace) == (8, 6, 0, 0, 0)


def test_logo_is_a_white_mark_drawn_by_alpha_with_a_margin():
    rows = rgba_rows(LOGO.read_bytes())
    alphas = set()
    for row in rows:
        for r, g, b, a in row:
            alphas.add(a)
            if a:
                assert (r, g, b) == (255, 255, 255)
    assert 0 in alphas and 255 in alphas
    assert len(alphas - {0, 255}) > 50, "edges should be anti-aliased"

    opaque_rows = [j for j, row in enumerate(rows) if any(p[3] for p in row)]
    opaque_cols = [i for i in range(172) if any(row[i][3] for row in rows)]
    margins = {
        "top": opaque_rows[0], "bottom": 175 - 1 - opaque_rows[-1],
        "left": opaque_cols[0], "right": 172 - 1 - opaque_cols[-1],
    }
    for side, margin in margins.items():
        assert 15 <= margin <= 20, (side, margin)


def test_logo_script_reproduces_the_committed_file(tmp_path):
    out = tmp_path / "logo.png"
    subprocess.run([sys.executable, str(ROOT / "scripts" / "make-logo.py"), str(out)], check=True)
    assert out.read_bytes() == LOGO.read_bytes()


class Outline(html.parser.HTMLParser):
    """The page's elements, their attributes and the text and style sheet they hold."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.doctype, self.tags, self.open, self.text, self.style = None, [], [], {}, ""

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, dict(attrs), tuple(t for t, _ in self.open)))
        if tag not in ("meta", "img"):
            self.open.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        assert self.open and self.open[-1][0] == tag, f"unbalanced </{tag}>"
        self.open.pop()

    def handle_data(self, data):
        if self.open and self.open[-1][0] == "style":
            self.style += data
        elif self.open and data.strip():
            self.text.setdefault(self.open[-1][0], []).append(data.strip())


def test_page_encoding_and_line_ends():
    raw = PAGE.read_bytes()
    text = raw.decode("utf-8")
    assert not text.startswith("\ufeff")
    assert raw.count(b"\n") == raw.count(b"\r\n") > 0
    assert raw.endswith(b"\r\n")
    assert "Arrancando Vornak Pro\u2026" in text and "..." not in text


def test_page_structure():
    page = Outline()
    page.feed(PAGE.read_text(encoding="utf-8"))
    page.close()
    assert page.doctype == "doctype html"
    tags = [(tag, attrs) for tag, attrs, _ in page.tags]
    assert tags[0] == ("html", {"lang": "es"})
    assert [t for t, _ in tags] == ["html", "head", "meta", "title", "style", "body", "div", "img", "p"]
    assert [a for t, a in tags if t == "meta"] == [{"charset": "utf-8"}]
    assert page.text["title"] == ["Vornak Pro Desktop"]
    parents = {tag: parents for tag, _, parents in page.tags}
    assert dict(tags)["div"] == {"class": "wrap"}
    assert dict(tags)["img"] == {"class": "logo", "src": "logo-white.png", "alt": ""}
    assert parents["img"][-1] == parents["p"][-1] == "div"
    assert page.text["p"] == ["Arrancando Vornak Pro\u2026"]


def css_rules(sheet):
    """[(selector, [declaration, ...])] with nested blocks (keyframes) flattened in order."""
    rules = []
    for selector, body in re.findall(r"([^{}]+)\{((?:[^{}]|\{[^{}]*\})*)\}", sheet):
        if "{" in body:
            rules.append((" ".join(selector.split()), None))
            rules.extend(css_rules(body))
        else:
            declarations = [" ".join(d.split()) for d in body.split(";") if d.strip()]
            rules.append((" ".join(selector.split()), declarations))
    return rules


def test_style_sheet_rule_by_rule():
    page = Outline()
    page.feed(PAGE.read_text(encoding="utf-8"))
    assert css_rules(page.style) == [
        ("html, body", ["height: 100%", "margin: 0"]),
        ("body", ["display: flex", "align-items: center", "justify-content: center",
                  "background: linear-gradient(180deg, #0b1b2b 0%, #149fe3 160%)",
                  "color: #e7e9ee",
                  'font-family: -apple-system, "Segoe UI", Roboto, sans-serif']),
        (".wrap", ["text-align: center"]),
        (".logo", ["width: 56px", "height: 56px", "margin: 0 auto 16px",
                   "animation: pulse 1.6s ease-in-out infinite"]),
        ("@keyframes pulse", None),
        ("0%, 100%", ["opacity: .75", "transform: scale(.96)"]),
        ("50%", ["opacity: 1", "transform: scale(1)"]),
        ("p", ["font-size: 13px", "color: #d6e7f7", "margin: 0"]),
    ]
