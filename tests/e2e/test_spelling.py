"""Spell checking in the page's text fields, in Spanish and English: a misspelled word gets the
engine's spelling mark, a correct word of either language does not."""

import time

from harness import desktop

# One field per word, each on a row of its own, so that a mark can be told apart by row. Each
# field reports when it has the focus, so that the test types only then (keys sent earlier,
# while the click is still on its way, are lost), and its value, so that the test knows when
# the typed word has arrived.
FIELDS = "".join(
    f'<input id="f{i}" oninput="beacon(\'typed\', {{field: {i}, value: this.value}})" '
    f'onfocus="beacon(\'focused\', {{field: {i}}})" '
    f'style="position:absolute;left:20px;top:{30 + i * 60}px;width:400px;height:36px;'
    f'font:20px sans-serif;border:1px solid #999;background:#fff;color:#000">'
    for i in range(3))

WORDS = [
    ("ordenadorr", True),  # misspelled in both languages
    ("ordenador", False),  # Spanish only
    ("invoice", False),    # English only
]


def is_mark(pixel):
    r, g, b = pixel
    return r > 170 and g < 110 and b < 110


def marked_rows(app):
    shot = desktop.screenshot(app)
    rows = []
    for i in range(len(WORDS)):
        top = 30 + i * 60
        rows.append(any(is_mark(shot.pixel(x, y)) for y in range(top, top + 38)
                        for x in range(20, 422)))
    return rows


def test_misspelled_words_are_marked_in_spanish_and_english(dashboard, service):
    app = dashboard(FIELDS)
    for i, (word, _) in enumerate(WORDS):
        app.click(200, 48 + i * 60)
        service.wait_for_beacon(event="focused", field=i, timeout=30)
        desktop.type_text(app, word + " ")
        service.wait_for_beacon(event="typed", field=i, value=word + " ", timeout=30)
    app.click(700, 600)  # out of the fields
    expected = [marked for _, marked in WORDS]
    deadline = time.monotonic() + 20
    rows = marked_rows(app)
    while rows != expected and time.monotonic() < deadline:
        time.sleep(0.5)
        rows = marked_rows(app)
    assert rows == expected
