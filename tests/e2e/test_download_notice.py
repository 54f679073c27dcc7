"""Every saved download is announced in the window under its final name, with buttons that hand
the file, or its folder, to the desktop's default handler; the notice then goes, and it stays
while the user points at it. A refused download is announced nowhere."""

import time
import urllib.parse

import pytest

from harness.checks import wait_until
from harness.downloads import attachment, saved_files
from harness.frames import EVIL, FRAME_URL, QUIET
from harness.server import Response, center_of, link

NOTICE = "Descarga guardada: "
PDF = b"%PDF-1.4 factura nueva"
USERS_FILE = b"la factura de la usuaria"
FAR_FROM_THE_NOTICE = (600, 300)


def notices(bus, app):
    """The texts of the download notices the window shows."""
    return [name for name in bus.labels(app.pid) if name.startswith(NOTICE)]


def centre(bus, app, role, name):
    found = [w for w in bus.widgets(app.pid) if w["role"] == role and w["name"] == name]
    assert found, f"no {role} {name!r}; the window shows {bus.widgets(app.pid)}"
    box = found[0]
    return box["x"] + box["width"] // 2, box["y"] + box["height"] // 2


def handed_over(home):
    """The local paths the default handler was given. GIO gives a handler that takes addresses
    (%u) the path of a local file; a file:// address counts as its path."""
    return [urllib.parse.unquote(urllib.parse.urlsplit(entry).path)
            if entry.startswith("file://") else entry for entry in home.recorder.entries()]


@pytest.fixture
def announced(dashboard, service, home, accessible_bus):
    """The dashboard after the user downloaded factura.pdf beside their own factura.pdf; the
    notice names the file as it was saved."""
    home.downloads.mkdir(parents=True, exist_ok=True)
    (home.downloads / "factura.pdf").write_bytes(USERS_FILE)
    service.route("vornak.es", "/descarga", attachment(PDF, "factura.pdf"))
    app = dashboard(link(0, "https://vornak.es/descarga"), extra_env=accessible_bus.env())
    app.click(*center_of(0))
    app.point(*FAR_FROM_THE_NOTICE)
    wait_until(lambda: notices(accessible_bus, app) == [NOTICE + "factura (1).pdf"],
               lambda _: f"the notice; the window shows {accessible_bus.labels(app.pid)}",
               interval=0.1)
    assert saved_files(home) == {"factura.pdf": USERS_FILE, "factura (1).pdf": PDF}
    return app


# (what the user does with the notice: a button, or nothing; what the default handler gets: a
# path inside Downloads, or nothing)
ENDINGS = [
    pytest.param("Abrir", "factura (1).pdf", id="open-hands-over-the-saved-file"),
    pytest.param("Mostrar en la carpeta", "", id="show-in-folder-hands-over-downloads"),
    pytest.param("Cerrar", None, id="close"),
    pytest.param(None, None, id="left-alone-it-goes-by-itself"),
]


@pytest.mark.parametrize("button,opened", ENDINGS)
def test_the_notice_of_a_saved_download(announced, home, accessible_bus, button, opened):
    app = announced
    if button is not None:
        # The pointer stays on the notice, where it would keep the notice if the button left it.
        app.click(*centre(accessible_bus, app, "button", button))
    wait_until(lambda: notices(accessible_bus, app) == [],
               lambda _: f"the notice to go; the window shows {accessible_bus.labels(app.pid)}",
               timeout=40, interval=0.1)
    if opened is None:
        time.sleep(QUIET)
        assert home.recorder.entries() == []
    else:
        # The final file (never the engine's staging copy), or the Downloads folder.
        wait_until(lambda: home.recorder.entries() != [], "a hand-over to the default handler",
                   interval=0.1)
        time.sleep(0.5)
        assert handed_over(home) == [str(home.downloads / opened)]


def test_the_notice_stays_while_the_pointer_is_over_it(announced, accessible_bus):
    app = announced
    app.point(*centre(accessible_bus, app, "label", NOTICE + "factura (1).pdf"))
    time.sleep(15)  # longer than a notice left alone lasts
    assert notices(accessible_bus, app) == [NOTICE + "factura (1).pdf"]
    app.point(*FAR_FROM_THE_NOTICE)
    wait_until(lambda: notices(accessible_bus, app) == [], "the notice to go", timeout=40,
               interval=0.1)


def test_a_refused_download_is_not_announced(dashboard, service, home, accessible_bus):
    # One click starts a download from the service and, a moment later, puts a frame of a
    # refused host, which starts one of its own, in the dashboard.
    service.route("vornak.es", "/descarga", attachment(PDF, "factura.pdf"))
    service.route(EVIL, "/frame", attachment(b"%PDF-1.4 malware", "malware.pdf"))
    add_frame = (f"<script>t0.addEventListener('click', () => setTimeout(() => {{"
                 f" const f = document.createElement('iframe'); f.src = '{FRAME_URL}';"
                 f" document.body.append(f); }}, 1000));</script>")
    app = dashboard(link(0, "https://vornak.es/descarga") + add_frame,
                    extra_env=accessible_bus.env())
    app.click(*center_of(0))
    app.point(*FAR_FROM_THE_NOTICE)
    wait_until(lambda: service.requests(host=EVIL, path="/frame"), "the frame's request",
               interval=0.1)
    wait_until(lambda: notices(accessible_bus, app) != [], "a notice", interval=0.1)
    time.sleep(QUIET)
    assert notices(accessible_bus, app) == [NOTICE + "factura.pdf"]
    assert saved_files(home) == {"factura.pdf": PDF}


# (name, type the server gives, content; whether the notice offers "Abrir")
OPENED_OR_NOT = [
    pytest.param("factura.pdf", "application/pdf", PDF, True, id="pdf"),
    pytest.param("factura.desktop", "application/octet-stream",
                 b"[Desktop Entry]\nType=Application\nName=Factura\nExec=sh -c true\n", False,
                 id="desktop-launcher"),
    pytest.param("factura.exe", "application/octet-stream", b"MZ\x90\x00" + b"\x00" * 60, False,
                 id="windows-program"),
    # A program named as a document: the type comes from the content too.
    pytest.param("factura", "application/octet-stream",
                 b"\x7fELF\x02\x01\x01" + b"\x00" * 57, False, id="program-without-extension"),
    # Disk images, packages and bundles install or run software: shown in their folder only.
    pytest.param("instalador.iso", "application/octet-stream",
                 b"\x00" * 0x8001 + b"CD001\x01" + b"\x00" * 64, False, id="disk-image"),
    pytest.param("programa.flatpak", "application/octet-stream",
                 b"xdg-app\x00" + b"\x00" * 64, False, id="flatpak-bundle"),
    pytest.param("programa.snap", "application/octet-stream",
                 b"hsqs" + b"\x00" * 92, False, id="snap"),
    pytest.param("clientes.csv", "text/csv", b"nombre;importe\nAna;12\n", True, id="csv"),
]


@pytest.mark.parametrize("name,content_type,content,offers_open", OPENED_OR_NOT)
def test_open_is_offered_only_for_allowed_types(dashboard, service, home,
                                                        accessible_bus, name, content_type,
                                                        content, offers_open):
    service.route("vornak.es", "/descarga", Response(200, content, {
        "Content-Type": content_type,
        "Content-Disposition": f'attachment; filename="{name}"'}))
    app = dashboard(link(0, "https://vornak.es/descarga"), extra_env=accessible_bus.env())
    app.click(*center_of(0))
    app.point(*FAR_FROM_THE_NOTICE)
    wait_until(lambda: notices(accessible_bus, app) == [NOTICE + name],
               lambda _: f"the notice; the window shows {accessible_bus.labels(app.pid)}",
               interval=0.1)
    buttons = [w["name"] for w in accessible_bus.widgets(app.pid) if w["role"] == "button"]
    assert "Mostrar en la carpeta" in buttons
    assert ("Abrir" in buttons) is offers_open
