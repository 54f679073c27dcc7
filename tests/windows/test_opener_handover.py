"""The opener under Wine, called directly through the probe: a mail program registered with
"%1", as installers register them, must receive the address as exactly one argument, however
the page crafted it, and is never started from inside an engine event handler."""

import shutil
import time

import pytest

from harness.build import env_path

HANDLER_KEY = r"HKCR\mailto\shell\open\command"


@pytest.fixture(scope="module")
def mail_program(wine, tmp_path_factory):
    """argv_recorder.exe registered as the mailto: handler with "%1"; yields its log."""
    folder = tmp_path_factory.mktemp("mailer")
    program = folder / "mailer.exe"
    shutil.copy(env_path("VORNAK_ARGV_RECORDER"), program)
    windows_program = "Z:" + str(program).replace("/", "\\")
    wine.set_registry(HANDLER_KEY, "", "REG_SZ", f'"{windows_program}" "%1"')
    return folder / "argv.log"


def started_with(wine, log, address, *where, wait=30):
    """The arguments of each start of the mail program after the opener got `address` (from
    `where`, see the probe); a last line "in handler: ..." if it started inside a handler."""
    log.unlink(missing_ok=True)
    report = wine.run(env_path("VORNAK_PROBE"), "open", address, *where,
                      check=False).stdout.strip()
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline and not (log.exists() and log.read_text().endswith("--\n")):
        time.sleep(0.25)
    starts = log.read_text().split("--\n")[:-1] if log.exists() else []
    return report, [start.splitlines() for start in starts]


@pytest.mark.parametrize("address, argument", [
    ('mailto:x@evil.example" /a "C:\\Users\\ana\\Documents\\nominas.pdf',
     "mailto:x@evil.example%22%20/a%20%22C:%5CUsers%5Cana%5CDocuments%5Cnominas.pdf"),
    ("mailto:x@example.com?subject=Hola&attach=C:\\Users\\ana\\.ssh\\id_ed25519",
     "mailto:x@example.com?subject=Hola"),
    ("mailto:soporte@vornak.es?subject=Factura 12", "mailto:soporte@vornak.es?subject=Factura%2012"),
])
def test_a_crafted_mailto_reaches_the_handler_as_one_argument(wine, mail_program, address,
                                                              argument):
    report, starts = started_with(wine, mail_program, address)
    assert report == "opened"
    assert starts == [[argument]]


def test_a_hand_over_asked_for_inside_an_engine_handler_starts_once_it_has_returned(
        wine, mail_program):
    """A page command runs inside the engine's WebMessageReceived, where no program may start
    (it may show the system's chooser): the opener queues it and says it was asked for."""
    report, starts = started_with(wine, mail_program, "mailto:ventas@example.com", "inside")
    assert report == "opened"
    assert starts == [["mailto:ventas@example.com"]]


TEL_KEY = r"HKCR\tel"


@pytest.mark.parametrize("program", [None, "missing.exe"], ids=["no-handler", "cannot-start"])
def test_a_handler_that_fails_is_reported_without_a_system_dialog(wine, tmp_path, program):
    """The opener reports the failure to its caller (which drops it) and returns at once: no
    message box of the system's waits for the user on the window's thread."""
    wine.run("reg", "delete", TEL_KEY, "/f", check=False)
    if program is not None:
        missing = "Z:" + str(tmp_path / program).replace("/", "\\")
        wine.set_registry(TEL_KEY + r"\shell\open\command", "", "REG_SZ", f'"{missing}" "%1"')
    try:
        result = wine.run(env_path("VORNAK_PROBE"), "open", "tel:+34900000000", check=False,
                          timeout=60)
    finally:
        wine.run("reg", "delete", TEL_KEY, "/f", check=False)
    assert result.returncode == 1
    assert result.stdout.strip() not in ("", "opened")
