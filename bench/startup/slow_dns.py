"""A name server for the start-up benchmark that answers like one on a real network: every
lookup of a stand-in host is answered after a delay (a resolver that has not seen the name
yet), with the stand-in's address for A and no address for AAAA. While it runs, the stand-in
hosts resolve through it instead of the hosts file. Inside the benchmark's private mount and
network namespaces only (run-in-namespace.sh).
"""

import pathlib
import socket
import struct
import subprocess
import threading
import time

ADDRESS = "127.0.0.1"
TYPE_A = 1


class SlowDns:
    def __init__(self, folder: pathlib.Path, hosts, delay: float):
        self.hosts = {h.lower() for h in hosts}
        self.delay = delay
        self.folder = folder
        self._lock = threading.Lock()
        self._queries = []
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._socket.bind((ADDRESS, 53))
        self._mounts = []

    def install(self):
        """Names resolve through this server: hosts file with localhost only, resolv.conf on it."""
        self.folder.mkdir(parents=True, exist_ok=True)
        hosts = self.folder / "hosts"
        hosts.write_text("127.0.0.1 localhost\n::1 localhost\n")
        resolv = self.folder / "resolv.conf"
        resolv.write_text(f"nameserver {ADDRESS}\noptions timeout:2 attempts:1\n")
        for source, target in ((hosts, "/etc/hosts"), (resolv, "/etc/resolv.conf")):
            subprocess.run(["mount", "--bind", str(source), target], check=True)
            self._mounts.append(target)
        threading.Thread(target=self._serve, daemon=True).start()

    def remove(self):
        for target in reversed(self._mounts):
            subprocess.run(["umount", target], check=False)
        self._mounts.clear()
        self._socket.close()

    def reset(self):
        with self._lock:
            self._queries.clear()

    def queries(self):
        """(time, name, type) of every query since the last reset."""
        with self._lock:
            return list(self._queries)

    def _serve(self):
        while True:
            try:
                packet, peer = self._socket.recvfrom(512)
            except OSError:
                return
            threading.Thread(target=self._answer, args=(packet, peer), daemon=True).start()

    def _answer(self, packet, peer):
        try:
            ident, _flags, count = struct.unpack(">HHH", packet[:6])
            labels, offset = [], 12
            while packet[offset]:
                length = packet[offset]
                labels.append(packet[offset + 1:offset + 1 + length].decode("ascii"))
                offset += 1 + length
            question = packet[12:offset + 5]
            kind = struct.unpack(">H", packet[offset + 1:offset + 3])[0]
        except (IndexError, struct.error, UnicodeDecodeError):
            return
        name = ".".join(labels).lower()
        with self._lock:
            self._queries.append((time.monotonic(), name, kind))
        time.sleep(self.delay)
        known = name in self.hosts
        answers = b""
        if known and kind == TYPE_A:
            answers = (b"\xc0\x0c" + struct.pack(">HHIH", TYPE_A, 1, 300, 4) +
                       socket.inet_aton("127.0.0.1"))
        flags = 0x8180 if known else 0x8183  # a response, recursion; NXDOMAIN when unknown
        header = struct.pack(">HHHHHH", ident, flags, count, 1 if answers else 0, 0, 0)
        try:
            self._socket.sendto(header + question + answers, peer)
        except OSError:
            pass
