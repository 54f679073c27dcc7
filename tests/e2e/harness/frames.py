"""A stranger's frame inside the dashboard: its host, its address, and the password challenge
its server answers with."""

from harness.server import Response, page_html

EVIL = "frames.refused.example"  # a host off the allowlist, served by the stand-in
FRAME_URL = f"https://{EVIL}/frame"
QUIET = 3.0  # seconds to wait before concluding that nothing happened

CHALLENGE = Response(401, page_html("<p>sin acceso</p>").encode(), {
    "Content-Type": "text/html; charset=utf-8",
    "WWW-Authenticate": 'Basic realm="Vornak: vuelva a iniciar sesión"'})
