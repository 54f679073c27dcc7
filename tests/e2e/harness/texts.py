"""The window's own texts, read from the one table both backends use
(shell/src/core/window_texts.hpp), so that a test names a text as the program does."""

import pathlib
import re

_TABLE = pathlib.Path(__file__).resolve().parents[3] / "shell" / "src" / "core" / "window_texts.hpp"
_ENTRY = re.compile(r'inline constexpr std::string_view (k\w+) =\s*"([^"]*)";')


def _read():
    found = dict(_ENTRY.findall(_TABLE.read_text(encoding="utf-8")))
    assert found, f"no texts in {_TABLE}"
    return found


TEXTS = _read()


def text(name):
    """The text named `name` (kLeaveTitle, ...) as the user reads it: without the access-key
    marker."""
    return TEXTS[name].replace("_", "")
