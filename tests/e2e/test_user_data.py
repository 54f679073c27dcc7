"""What users of a desktop web app expect of it: sign-in survives a restart, and a download
lands in Downloads without ever touching an existing file."""

import time

from harness.server import Response, center_of, link, page_html


def test_a_cookie_the_service_set_is_sent_again_after_a_restart(dashboard, service, home):
    signed_in = Response(200, page_html("<p>signed in</p>").encode(), {
        "Content-Type": "text/html; charset=utf-8",
        "Set-Cookie": "session=abc123; Max-Age=86400; Path=/; Secure; HttpOnly; SameSite=Lax"})
    first = dashboard("", response=signed_in)
    first.close()
    assert first.wait() == 0

    service.reset()
    second = dashboard("<p>dashboard</p>")
    requests = service.requests(host="vornak.es", path="/dashboard/")
    assert requests[0]["cookie"] == "session=abc123"
    second.close()
    assert second.wait() == 0


def test_a_download_lands_in_downloads_beside_an_existing_file(dashboard, service, home):
    home.downloads.mkdir(parents=True, exist_ok=True)
    existing = home.downloads / "factura.pdf"
    existing.write_bytes(b"the user's own file")
    invoice = b"%PDF-1.4 invoice 2026-001"
    service.route("vornak.es", "/facturas/2026-001", Response(200, invoice, {
        "Content-Type": "application/pdf",
        "Content-Disposition": 'attachment; filename="factura.pdf"'}))
    app = dashboard(link(0, "https://vornak.es/facturas/2026-001"))
    for expected in ("factura (1).pdf", "factura (2).pdf"):
        app.click(*center_of(0))
        saved = home.downloads / expected
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not (saved.exists() and saved.read_bytes() == invoice):
            time.sleep(0.1)
        assert saved.read_bytes() == invoice
    assert existing.read_bytes() == b"the user's own file"
    assert sorted(p.name for p in home.downloads.iterdir()) == [
        "factura (1).pdf", "factura (2).pdf", "factura.pdf"]
    assert home.recorder.entries() == []
