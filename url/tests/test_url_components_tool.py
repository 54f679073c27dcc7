"""url-inspect read from outside: one JSON string (and optional base) per line in, one JSON
object per line out."""
import json
import os
import subprocess

TOOL = os.environ["URL_INSPECT"]


def run(lines):
    proc = subprocess.run([TOOL], input="".join(l + "\n" for l in lines),
                          capture_output=True, text=True, timeout=30)
    return proc.returncode, [json.loads(l) for l in proc.stdout.splitlines()]


def line(url, base=None):
    return json.dumps(url) + ("" if base is None else "\t" + json.dumps(base))


def test_getters_of_a_url_with_every_component():
    code, out = run([line("HTTPS://u:p@EXAMPLE.com:8443/a/../b?q#f")])
    assert code == 0
    assert out == [{
        "href": "https://u:p@example.com:8443/b?q#f", "protocol": "https:",
        "username": "u", "password": "p", "host": "example.com:8443",
        "hostname": "example.com", "port": "8443", "pathname": "/b",
        "search": "?q", "hash": "#f",
    }]


def test_any_character_can_be_given_through_json_escapes():
    # A NUL in the host is forbidden; a tab inside the string is removed, not a separator.
    code, out = run([line("https://a\u0000b/"), line("https://exa\tmple.com/\u00e9")])
    assert code == 0
    assert out[0]["failure"] is True
    assert out[1]["href"] == "https://example.com/%C3%A9"


def test_relative_input_with_base_and_failures():
    code, out = run([
        line("../x?y", "https://example.com/a/b/c"),
        line("/x"),
        line("x", "not a url"),
    ])
    assert code == 0
    assert out[0]["href"] == "https://example.com/a/x?y"
    assert out[1] == {"failure": True, "error": "relative URL without a base"}
    assert out[2] == {"failure": True, "error": "base: relative URL without a base"}


def test_a_line_that_is_not_json_is_reported_and_the_rest_still_runs():
    code, out = run(["https://unquoted/", line("https://example.com")])
    assert code == 1
    assert "input_error" in out[0]
    assert out[1]["href"] == "https://example.com/"
