"""Start-up of the application against the floor (the bare engine: one web view of the same
size on the same address), measured from outside, against the local stand-in for the service.

For each round the two programs start alternately (the first of a round alternates too), each
with a fresh profile (cold) and with a profile a previous start has filled (warm). For each
start it records, from the moment the process is spawned:
  - network, web: when the engine's network process and its (first) web process started (from
    the kernel's start times of the processes, so to the nearest 10 ms);
  - window: when the window manager lists the program's window (it has been mapped);
  - lookup: with --dns-delay, when the dashboard's host was first looked up;
  - connect: when the stand-in accepts the first connection (name lookup done, TLS not yet);
  - request: when the stand-in receives the dashboard's request (engine processes, network
    session, name lookup and TLS handshake are done by then);
  - load: when the dashboard's load event fires (reported by the page to the stand-in);
  - PSS: the summed proportional set size of the process and all its descendants (the
    engine's web and network processes), a moment after the load event.
It prints the medians side by side with the ratio app / floor. Speed is read by hand, never
asserted. Run inside tests/e2e/run-in-namespace.sh (root), e.g. through `make bench-startup`.
"""

import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from harness import processes  # noqa: E402
from harness.app import Home  # noqa: E402
from harness.display import Display  # noqa: E402
from harness.namespace import STAND_IN_HOSTS, StandInNetwork  # noqa: E402
from harness.server import Response, StandInServer  # noqa: E402
from slow_dns import SlowDns  # noqa: E402

HOST = "vornak.es"
URL = f"https://{HOST}/dashboard/"
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>Panel</title>
<style>body{font:15px sans-serif;margin:0;background:#f4f6fa}header{background:#123;color:#fff;
padding:16px 24px}main{display:grid;grid-template-columns:repeat(3,1fr);gap:16px;padding:24px}
section{background:#fff;border-radius:8px;padding:16px;box-shadow:0 1px 3px #0002}</style>
<script>
addEventListener('load', () => fetch('/__beacon', {method: 'POST', keepalive: true,
  headers: {'Content-Type': 'application/json'},
  body: JSON.stringify({event: 'bench-load', href: location.href})}));
</script></head><body><header><h1>Vornak Pro</h1></header><main>
""" + "".join(f"<section><h2>Tarjeta {i}</h2><p>Facturas, cobros y gastos del mes.</p></section>"
              for i in range(12)) + "</main></body></html>"


def descendants(root):
    """root and every process below it."""
    children = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.parent.name))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


ENGINE_PROCESSES = {"network": "WebKitNetworkProcess", "web": "WebKitWebProcess"}
TICKS = os.sysconf("SC_CLK_TCK")


def started_at(pid):
    """The process's name (15 characters at most) and its start, in seconds since boot."""
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)
    name = fields[0].split("(", 1)[1]
    return name, int(fields[1].split()[19]) / TICKS


def engine_starts(tree, spawned):
    """When each engine process of the tree started, in seconds after `spawned` (boot clock)."""
    found = {}
    for pid in tree:
        try:
            name, start = started_at(pid)
        except (OSError, IndexError, ValueError):
            continue
        for kind, program in ENGINE_PROCESSES.items():
            if program.startswith(name):
                found[kind] = min(found.get(kind, start), start)
    return {kind: start - spawned for kind, start in found.items()}


class ClientList:
    """Watches the window manager's list of managed windows; `new_after(t)` is when a window
    was first added to it after t (the window of a program started at t has been mapped).
    xprop writes through stdio, hence line buffering, or the changes would arrive late."""

    def __init__(self, display):
        self._changes = []
        self._lock = threading.Lock()
        self._process = subprocess.Popen(
            ["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST"],
            env=dict(os.environ, **display.env()), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self._process.stdout:
            windows = set(line.partition("#")[2].replace(",", " ").split())
            with self._lock:
                self._changes.append((time.monotonic(), windows))

    def new_after(self, moment):
        with self._lock:
            changes = list(self._changes)
        # X hands a new client the same window ids as one that has gone, so a window is new
        # when a change adds it to the list, not when its id was never seen.
        previous = set()
        for at, windows in changes:
            if at > moment and windows - previous:
                return at
            previous = windows
        return None

    def close(self):
        processes.stop(self._process)


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


class Bench:
    def __init__(self, server, display, windows, settle, dns=None):
        self.server = server
        self.dns = dns
        self.display = display
        self.windows = windows
        self.settle = settle

    def start(self, command, home):
        self.server.reset()
        if self.dns is not None:
            self.dns.reset()
        self.server.route("vornak.es", "/dashboard/",
                          Response(200, PAGE.encode(), {"Content-Type": "text/html; charset=utf-8"}))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
               **home.env(), **self.display.env()}
        started = time.monotonic()
        spawned = time.clock_gettime(time.CLOCK_BOOTTIME)
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        try:
            load = self.server.wait_for_beacon(timeout=60.0, event="bench-load")
            request = min(r["time"] for r in self.server.requests(path="/dashboard/"))
            connect = min(c["time"] for c in self.server.connections(scheme="https"))
            window = self.windows.new_after(started)
            lookups = [] if self.dns is None else \
                [at for at, name, _ in self.dns.queries() if name == HOST]
            time.sleep(self.settle)
            tree = descendants(process.pid)
            memory = pss_kib(tree)
            engine = engine_starts(tree, spawned)
        finally:
            tree = descendants(process.pid)
            processes.stop(process)
            for pid in tree[1:]:
                try:
                    os.kill(pid, 9)
                except OSError:
                    pass
        if lookups:
            engine["lookup"] = min(lookups) - started
        return {**engine, "window": None if window is None else window - started,
                "connect": connect - started, "request": request - started,
                "load": load["time"] - started, "pss": memory}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=1.0, help="seconds after load before PSS")
    parser.add_argument("--dns-delay", type=float, default=0.0,
                        help="ms: names resolve through a name server that answers this late "
                             "(default: from the hosts file, at once)")
    parser.add_argument("--json", help="write every sample to this file")
    args = parser.parse_args()
    programs = {"app": [args.app], "floor": [args.floor, URL]}

    samples = {(p, k): [] for p in programs for k in ("cold", "warm")}
    with tempfile.TemporaryDirectory() as scratch_name:
        scratch = pathlib.Path(scratch_name)
        network = StandInNetwork(scratch / "network")
        network.install()
        server = StandInServer(network.cert, network.key)
        server.start()
        dns = None
        if args.dns_delay > 0:
            dns = SlowDns(scratch / "dns", STAND_IN_HOSTS, args.dns_delay / 1000)
            dns.install()
        display = Display()
        windows = None
        try:
            display.start_window_manager()
            windows = ClientList(display)
            bench = Bench(server, display, windows, args.settle, dns)
            warm_homes = {p: Home(scratch / f"warm-{p}") for p in programs}
            for name, command in programs.items():
                bench.start(command, warm_homes[name])  # fills the warm profile
            for round_number in range(args.runs):
                order = list(programs) if round_number % 2 == 0 else list(programs)[::-1]
                for name in order:
                    cold_home = Home(scratch / f"cold-{name}-{round_number}")
                    samples[(name, "cold")].append(bench.start(programs[name], cold_home))
                    samples[(name, "warm")].append(bench.start(programs[name], warm_homes[name]))
        finally:
            if windows is not None:
                windows.close()
            display.close()
            server.stop()
            if dns is not None:
                dns.remove()
            network.remove()

    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(
            {f"{p}/{k}": v for (p, k), v in samples.items()}, indent=1))
    if dns is not None:
        print(f"names looked up through a name server answering after {args.dns_delay:g} ms")
    print(f"{args.runs} runs each, medians (time from process start, ms; PSS of the process tree, MiB)")
    print(f"{'profile':8}{'measure':10}{'app':>10}{'floor':>10}{'app/floor':>11}")
    for kind in ("cold", "warm"):
        for measure, scale in (("network", 1000), ("web", 1000), ("window", 1000),
                               ("lookup", 1000), ("connect", 1000), ("request", 1000),
                               ("load", 1000), ("pss", 1 / 1024)):
            app, floor = (median(samples[(p, kind)], measure, scale) for p in programs)
            if app is None or floor is None:
                continue  # not seen (a lookup without --dns-delay)
            print(f"{kind:8}{measure:10}{app:>10.1f}{floor:>10.1f}{app / floor:>10.2f}x")


def median(samples, measure, scale):
    """The median of one measure over the starts that saw it, scaled; None if none did."""
    seen = [s[measure] for s in samples if s.get(measure) is not None]
    return statistics.median(seen) * scale if seen else None


if __name__ == "__main__":
    main()
