"""The splash page and the local origin in a real window of the shell, under Xvfb and openbox.

SPLASH_WINDOW names the test program (tests/assets/splash_window.cpp); screenshots are kept in
SPLASH_ARTIFACTS for a person to look at.
"""
import http.server
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time

import pytest

ROOT = pathlib.Path(os.environ.get("VORNAK_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
sys.path.insert(0, str(ROOT / "scripts"))
from pngfile import rgba_rows  # noqa: E402

PROGRAM = os.environ.get("SPLASH_WINDOW", "")
ARTIFACTS = pathlib.Path(os.environ.get("SPLASH_ARTIFACTS", tempfile.gettempdir()))
TITLE = "Splash Test"
WIDTH, HEIGHT = 800, 600

pytestmark = pytest.mark.skipif(not PROGRAM, reason="SPLASH_WINDOW is not set")


@pytest.fixture(scope="module")
def display(tmp_path_factory):
    """An Xvfb display on a free number, with openbox managing its windows."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x900x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    assert number, "Xvfb did not start"
    home = tmp_path_factory.mktemp("home")
    env = dict(os.environ, DISPLAY=":" + number, GDK_BACKEND="x11", HOME=str(home),
               XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
               XDG_CACHE_HOME=str(home / "cache"), XDG_RUNTIME_DIR=str(home / "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    env.pop("WAYLAND_DISPLAY", None)
    openbox = subprocess.Popen(["openbox"], env=env, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    yield env
    for process in (openbox, xvfb):
        process.terminate()
        process.wait(timeout=10)


class Program:
    def __init__(self, env, *args):
        self.process = subprocess.Popen([PROGRAM, *args], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.env = env
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    TITLE], env=env, capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:
            found = None
        if found is None or found.returncode != 0:
            raise AssertionError("no window appeared: " + self.stop())
        self.window = found.stdout.split()[0]

    def screenshot(self, name):
        """Saves the window's picture as NAME (a PNG) and returns its rows of RGBA pixels."""
        path = ARTIFACTS / name
        subprocess.run(["import", "-window", self.window, f"PNG32:{path}"], env=self.env, check=True,
                       timeout=30)
        size = subprocess.run(["identify", "-format", "%w %h", str(path)], check=True,
                              capture_output=True, text=True, timeout=30).stdout
        width, height = (int(v) for v in size.split())
        raw = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], check=True,
                             capture_output=True, timeout=30).stdout
        return [[tuple(raw[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)]
                for y in range(height)]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            _, err = self.process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
        return err.decode(errors="replace")


def close(actual, expected, tolerance):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def bright_boxes(rows):
    """Bounding boxes of the bands of rows holding pixels much brighter than the background
    of their row (the gradient is vertical, so the left edge gives it)."""
    bands, current = [], None
    for y, row in enumerate(rows):
        background = sum(row[2][:3])
        xs = [x for x, p in enumerate(row) if sum(p[:3]) - background > 120]
        if xs:
            if current is None:
                current = [min(xs), y, max(xs), y]
            else:
                current = [min(current[0], min(xs)), current[1], max(current[2], max(xs)), y]
        elif current is not None:
            bands.append(current)
            current = None
    if current is not None:
        bands.append(current)
    return bands


def test_splash_page_in_a_window(display):
    program = Program(display)
    try:
        deadline = time.monotonic() + 30
        while True:  # until the page and its image have painted
            rows = program.screenshot("splash.png")
            painted = close(rows[0][WIDTH // 2], hex_colour("#0b1b2b"), 6)
            if (painted and len(bright_boxes(rows)) >= 2) or time.monotonic() > deadline:
                break
            time.sleep(0.5)
    finally:
        err = program.stop()

    assert (len(rows[0]), len(rows)) == (WIDTH, HEIGHT), err
    for x in (0, WIDTH // 2, WIDTH - 1):
        assert close(rows[0][x], hex_colour("#0b1b2b"), 6), (x, rows[0][x])
        assert close(rows[-1][x], hex_colour("#116e9e"), 6), (x, rows[-1][x])

    bands = bright_boxes(rows)
    assert len(bands) == 2, bands  # the logo, then the line of text
    (lx0, ly0, lx1, ly1), (tx0, ty0, tx1, ty1) = bands
    # The mark fills 138 x 140 of the 172 x 175 image, so drawn into a 56 x 56 box it is about
    # 45 pixels across, a little less while it breathes (96% to 100%). At its faintest (75%
    # opacity) the anti-aliased outermost pixel on each side may fall under the brightness
    # threshold, hence one pixel of slack a side below and above.
    scale_x, scale_y = 56 / 172, 56 / 175
    assert 138 * scale_x * 0.96 - 2 <= lx1 - lx0 + 1 <= 138 * scale_x + 2, bands
    assert 140 * scale_y * 0.96 - 2 <= ly1 - ly0 + 1 <= 140 * scale_y + 2, bands
    assert abs((lx0 + lx1) / 2 - (WIDTH - 1) / 2) <= 1.5, bands
    assert abs((tx0 + tx1) / 2 - (WIDTH - 1) / 2) <= 3, bands
    # Below the logo: at least its 16 px margin plus the image's own transparent border.
    assert ty0 - ly1 >= 16, bands
    assert 6 <= ty1 - ty0 + 1 <= 16, bands  # 13 px type
    # The pair stands in the middle of the window.
    logo_top = (ly0 + ly1) / 2 - 28
    assert abs((logo_top + ty1) / 2 - (HEIGHT - 1) / 2) <= 12, bands
    # White mark (at 75-100% opacity), bluish text.
    logo_peak = max((p for row in rows[ly0:ly1 + 1] for p in row[lx0:lx1 + 1]), key=sum)
    assert min(logo_peak[:3]) >= 190 and max(logo_peak[:3]) - min(logo_peak[:3]) <= 24, logo_peak
    text_peak = max((p for row in rows[ty0:ty1 + 1] for p in row[tx0:tx1 + 1]), key=sum)
    assert text_peak[2] > text_peak[0] + 20, text_peak


def test_window_icon_is_the_baked_in_artwork(display):
    program = Program(display)
    try:
        shown = subprocess.run(["xprop", "-id", program.window, "-notype", "-f", "_NET_WM_ICON",
                                "32c", "_NET_WM_ICON"], env=display, capture_output=True,
                               text=True, timeout=10).stdout
    finally:
        program.stop()
    values = [int(v) for v in shown.split("=", 1)[1].replace(",", " ").split()]
    icon = rgba_rows((ROOT / "icons" / "32x32.png").read_bytes())
    expected = [len(icon[0]), len(icon)] + [a << 24 | r << 16 | g << 8 | b
                                            for row in icon for r, g, b, a in row]
    assert values == expected


class Recorder(http.server.BaseHTTPRequestHandler):
    """A remote site: a page that reaches for the local origin and reports what happened."""
    page = b"""<!doctype html><title>Remote</title>
<img src="/pixel.png" onload="report('control image loaded')">
<img src="app://local/logo-white.png" onload="report('image loaded')"
     onerror="report('image refused')">
<script>
function report(what) { fetch('/report', {method: 'POST', body: what}); }
fetch('app://local/index.html').then(() => report('fetch loaded'), () => report('fetch refused'));
setTimeout(() => { location.href = 'app://local/index.html'; }, 500);
setTimeout(() => report('still on the remote page'), 2500);
</script>"""
    reports = []

    def do_GET(self):
        if self.path == "/pixel.png":
            body, kind = (ROOT / "splash" / "logo-white.png").read_bytes(), "image/png"
        else:
            body, kind = self.page, "text/html"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        Recorder.reports.append(self.rfile.read(length).decode())
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def test_remote_pages_can_neither_embed_nor_open_the_local_origin(display):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    program = Program(display, f"http://127.0.0.1:{server.server_address[1]}/")
    try:
        deadline = time.monotonic() + 30
        while "still on the remote page" not in Recorder.reports and time.monotonic() < deadline:
            time.sleep(0.2)
        time.sleep(0.5)
        shot = program.screenshot("remote.png")
    finally:
        err = program.stop()
        server.shutdown()
    reports = set(Recorder.reports)
    assert "control image loaded" in reports, (Recorder.reports, err)
    assert reports >= {"image refused", "fetch refused", "still on the remote page"}, reports
    assert not reports & {"image loaded", "fetch loaded"}, reports
    assert shot[0][0][:3] == (255, 255, 255), shot[0][0]  # the remote page, not the splash page
