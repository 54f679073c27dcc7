"""Files the stand-in offers for download, and what the user's Downloads folder holds."""

import time

from harness.server import Response


def attachment(body, name, delay=0.0):
    """A PDF served as an attachment named `name`, answered after `delay` seconds."""
    response = Response(200, body, {"Content-Type": "application/pdf",
                                    "Content-Disposition": f'attachment; filename="{name}"'})
    if not delay:
        return response

    def slow(_request):
        time.sleep(delay)
        return response
    return slow


def saved_files(home):
    """Each file in the user's Downloads folder, by name, with its content."""
    if not home.downloads.exists():
        return {}
    return {p.name: p.read_bytes() for p in home.downloads.iterdir()}
