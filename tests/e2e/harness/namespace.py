"""Host names and trust for the stand-in service, inside a private mount namespace."""

import os
import pathlib
import subprocess

from . import pki

SYSTEM_BUNDLE = pathlib.Path("/etc/ssl/certs/ca-certificates.crt")
HOSTS_FILE = pathlib.Path("/etc/hosts")

# Allowed hosts and their subdomains, then hosts the policy refuses: every one resolves to the
# stand-in, so a refused address is refused by the policy and not by a failed lookup.
STAND_IN_HOSTS = [
    "vornak.es", "app.vornak.es", "deep.app.vornak.es", "vornak.app", "stripe.com",
    "js.stripe.com", "accounts.google.com", "sis-t.redsys.es",
    "google.com", "refused.example", "www.refused.example", "frames.refused.example",
    "evilvornak.es",
]
# Hosts that resolve to the stand-in but are not on its certificate: their TLS handshake fails.
UNCERTIFIED_HOSTS = ["untrusted.vornak.es"]


class StandInNetwork:
    def __init__(self, folder: pathlib.Path, hosts=tuple(STAND_IN_HOSTS)):
        if os.environ.get("VORNAK_E2E_NAMESPACE") != "1":
            raise RuntimeError(
                "the end-to-end tests change /etc/hosts and the CA bundle: run them through "
                "tests/e2e/run-in-namespace.sh (a private mount namespace, as root)")
        self.folder = folder
        self.hosts = list(hosts)
        self.ca, self.cert, self.key = pki.make_certificates(folder / "pki", self.hosts)
        self._mounts = []

    def install(self):
        bundle = self.folder / "ca-certificates.crt"
        bundle.write_bytes(SYSTEM_BUNDLE.read_bytes() + b"\n" + self.ca.read_bytes())
        hosts = self.folder / "hosts"
        hosts.write_text("127.0.0.1 localhost\n::1 localhost\n" +
                         "".join(f"127.0.0.1 {h}\n" for h in self.hosts + UNCERTIFIED_HOSTS))
        for source, target in ((bundle, SYSTEM_BUNDLE), (hosts, HOSTS_FILE)):
            subprocess.run(["mount", "--bind", str(source), str(target)], check=True)
            self._mounts.append(target)

    def remove(self):
        for target in reversed(self._mounts):
            subprocess.run(["umount", str(target)], check=False)
        self._mounts.clear()
