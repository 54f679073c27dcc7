"""Spell checking in the page's text fields, in Spanish and English: a misspelled word gets the
engine's spelling mark, a correct word of either language does not."""

import time

from harness import desktop
from harness.server import html

# One field per word, each on a row of its own, so that a mark can be told apart by row.
FIELDS = "".join(
    f'<input id="f{i}" style="position:absolute;left:20px;top:{30 + i * 60}px;width:400px;'
    f'height:36px;font:20px sans-serif;border:1px solid #999;background:#fff;color:#000">'
    for i in range(3))

WORDS = [
    ("ordenadorr", True),   # misspelled in both languages
    ("facturación", False),  # Spanish only
    ("invoice", False),      # English only
]


def is_mark(pixel):
    r, g, b = pixel
    return r > 170 and g < 110 and b < 110


def test_misspelled_words_are_marked_in_spanish_and_english(dashboard, service):
    app = dashboard(FIELDS)
    for i, (word, _) in enumerate(WORDS):
        app.click(200, 48 + i * 60)
        desktop.type_text(app, word + " ")
    app.click(700, 600)  # out of the fields: no caret over the words
    time.sleep(1.5)
    shot = desktop.screenshot(app)
    marked = []
    for i, _ in enumerate(WORDS):
        top = 30 + i * 60
        marks = [(x, y) for y in range(top, top + 38) for x in range(20, 422)
                 if is_mark(shot.pixel(x, y))]
        marked.append(bool(marks))
    assert marked == [expected for _, expected in WORDS]
