#!/usr/bin/env bash
# Runs a command in private mount and network namespaces: the end-to-end tests bind-mount their
# own /etc/hosts and CA bundle, and serve on 127.0.0.1:443, without touching the machine or
# another test run, and with no way out to a real network. The second loopback address is there
# because name lookups with AI_ADDRCONFIG (GLib's resolver) find nothing while 127.0.0.1 is the
# only IPv4 address.
# The X socket folder is private too. In a fresh network namespace every Xvfb finds display :0
# free (its abstract socket is per namespace), but the socket file /tmp/.X11-unix/X0 is shared:
# a second run's Xvfb would replace it, and the first run's would delete it when it ends. The
# engine's sandboxed processes have no network namespace of ours and reach the display only
# through that file, so they would lose their display in mid-run.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  echo "the end-to-end tests need root for their private namespaces" >&2
  exit 1
fi
export VORNAK_E2E_NAMESPACE=1
exec unshare --mount --net --propagation private -- \
  bash -c 'ip link set lo up && ip addr add 127.0.0.2/8 dev lo &&
           install -d -m 1777 /tmp/.X11-unix && mount -t tmpfs -o mode=1777 x11 /tmp/.X11-unix &&
           exec "$@"' run-in-namespace "$@"
