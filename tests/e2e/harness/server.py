"""The local stand-in for the hosted service: HTTPS on 127.0.0.1:443 (and HTTP on :80) for
every stand-in host, serving the pages a test sets, and logging the beacons pages post."""

import dataclasses
import http.server
import json
import ssl
import threading
import time
import urllib.parse

BEACON_PATH = "/__beacon"


@dataclasses.dataclass
class Response:
    status: int = 200
    body: bytes = b""
    headers: dict = dataclasses.field(default_factory=dict)


def html(body: str, title: str = "page") -> Response:
    return Response(200, page_html(body, title).encode(), {"Content-Type": "text/html; charset=utf-8"})


def redirect(to: str, status: int = 302) -> Response:
    return Response(status, b"", {"Location": to})


# Every page reports its loads and a heartbeat: a fresh document id per load, its address and
# whether it is the top frame. "The window stays" shows as heartbeats of the same document.
# It also reports the first pointer move it sees: from then on the page takes input.
BEACON_SCRIPT = """
<script>
(() => {
  const doc = Math.random().toString(36).slice(2);
  const send = (event, extra) => fetch('/__beacon', {
    method: 'POST', keepalive: true, headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(Object.assign({doc, event, href: location.href, top: window === top,
                                        cookie: document.cookie}, extra || {}))
  }).catch(() => {});
  window.beacon = send;
  send('load');
  setInterval(() => send('alive'), 300);
  document.addEventListener('pointermove', () => send('pointer'), {once: true});
})();
</script>
"""

PAGE_STYLE = """
<style>
  html, body { margin: 0; padding: 0; }
  .target { position: absolute; width: 240px; height: 50px; display: block; background: #cde;
            font: 14px sans-serif; border: 0; padding: 0; }
</style>
"""


def page_html(body: str, title: str = "page") -> str:
    return (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title>"
            f"{PAGE_STYLE}{BEACON_SCRIPT}</head><body>{body}</body></html>")


def grid_position(index: int):
    """Top-left corner of the index-th click target, in CSS pixels of the page."""
    column, row = index % 4, index // 4
    return 20 + column * 260, 20 + row * 70


def center_of(index: int):
    x, y = grid_position(index)
    return x + 120, y + 25


def link(index: int, href: str, target: str = None, extra: str = "") -> str:
    x, y = grid_position(index)
    target_attr = f' target="{target}"' if target else ""
    return (f'<a id="t{index}" class="target" style="left:{x}px;top:{y}px" '
            f'href="{href}"{target_attr} {extra}>t{index}</a>')


def button(index: int, onclick: str) -> str:
    x, y = grid_position(index)
    return (f'<button id="t{index}" class="target" style="left:{x}px;top:{y}px" '
            f'onclick="{onclick}">t{index}</button>')


class StandInServer:
    def __init__(self, cert, key):
        self._lock = threading.Lock()
        self._routes = {}
        self._beacons = []
        self._requests = []
        self._connections = []
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(str(cert), str(key))
        self._servers = [self._make(("127.0.0.1", 443), context), self._make(("127.0.0.1", 80), None)]
        self._threads = []
        self._down = False

    def _make(self, address, tls):
        server_ref = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _host(self):
                return (self.headers.get("Host") or "").split(":")[0].lower()

            def _answer(self, response: Response):
                self.send_response(response.status)
                for name, value in response.headers.items():
                    if isinstance(value, (list, tuple)):
                        for v in value:
                            self.send_header(name, v)
                    else:
                        self.send_header(name, value)
                self.send_header("Content-Length", str(len(response.body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(response.body)

            def _route(self, method):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                host = self._host()
                path = urllib.parse.urlsplit(self.path).path
                scheme = "https" if tls else "http"
                with server_ref._lock:
                    server_ref._requests.append({
                        "scheme": scheme, "host": host, "method": method, "path": self.path,
                        "cookie": self.headers.get("Cookie"),
                        "cache_control": self.headers.get("Cache-Control"),
                        "authorization": self.headers.get("Authorization"),
                        "proxy_authorization": self.headers.get("Proxy-Authorization"),
                        "time": time.monotonic()})
                if method == "POST" and path == BEACON_PATH:
                    try:
                        entry = json.loads(body or b"{}")
                    except ValueError:
                        entry = {}
                    entry.update(host=host, scheme=scheme, time=time.monotonic())
                    with server_ref._lock:
                        server_ref._beacons.append(entry)
                    self._answer(Response(204))
                    return
                with server_ref._lock:
                    handler = server_ref._routes.get((scheme, host, path)) or \
                        server_ref._routes.get((None, host, path))
                if handler is None:
                    self._answer(Response(404, b"not found", {"Content-Type": "text/plain"}))
                    return
                response = handler(self) if callable(handler) else handler
                if response is not None:  # None: the handler answered on its own
                    self._answer(response)

            def do_GET(self):
                self._route("GET")

            def do_POST(self):
                self._route("POST")

            def do_HEAD(self):
                self._route("HEAD")

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

            def get_request(self):
                sock, address = super().get_request()
                with server_ref._lock:
                    server_ref._connections.append({"scheme": "https" if tls else "http",
                                                    "time": time.monotonic()})
                if server_ref.is_down():
                    # The service is down: every connection is dropped before a byte is said.
                    sock.close()
                    raise OSError("the stand-in is down")
                if tls is not None:
                    sock = tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
                return sock, address

            def handle_error(self, request, client_address):
                pass  # aborted connections and failed handshakes are part of the tests

        return Server(address, Handler)

    def start(self):
        for server in self._servers:
            thread = threading.Thread(target=server.serve_forever, daemon=True)
            thread.start()
            self._threads.append(thread)

    def stop(self):
        for server in self._servers:
            server.shutdown()
            server.server_close()

    # --- pages ---------------------------------------------------------------------------
    def route(self, host, path, response, scheme=None):
        """Serves `response` (a Response, or a callable taking the request handler that returns
        a Response, or None once it has written its answer itself) at host + path, on https
        and http unless a scheme is given."""
        with self._lock:
            self._routes[(scheme, host, path)] = response

    def set_down(self, down: bool):
        """While down, every connection to the stand-in (any host, https and http) is closed at
        once, as a server that is unreachable."""
        with self._lock:
            self._down = down

    def is_down(self):
        with self._lock:
            return self._down

    def reset(self):
        with self._lock:
            self._down = False
            self._routes.clear()
            self._beacons.clear()
            self._requests.clear()
            self._connections.clear()

    # --- what happened -------------------------------------------------------------------
    def beacons(self, **match):
        with self._lock:
            entries = list(self._beacons)
        return [b for b in entries if all(b.get(k) == v for k, v in match.items())]

    def requests(self, **match):
        with self._lock:
            entries = list(self._requests)
        return [r for r in entries if all(r.get(k) == v for k, v in match.items())]

    def connections(self, **match):
        """Every connection accepted since the last reset (before any TLS handshake)."""
        with self._lock:
            entries = list(self._connections)
        return [c for c in entries if all(c.get(k) == v for k, v in match.items())]

    def wait_for_beacon(self, timeout=40.0, after=None, **match):
        """The first beacon with these fields (sent later than the monotonic time `after`, if
        given) within `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [b for b in self.beacons(**match) if after is None or b["time"] > after]
            if found:
                return found[0]
            time.sleep(0.05)
        raise AssertionError(f"no beacon {match} within {timeout} s; saw "
                             f"{[(b.get('host'), b.get('event'), b.get('href')) for b in self.beacons() if b.get('event') == 'load']}")
