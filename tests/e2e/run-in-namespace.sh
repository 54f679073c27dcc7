#!/usr/bin/env bash
# Runs a command in private mount and network namespaces: the end-to-end tests bind-mount their
# own /etc/hosts and CA bundle, and serve on 127.0.0.1:443, without touching the machine or
# another test run, and with no way out to a real network. The second loopback address is there
# because name lookups with AI_ADDRCONFIG (GLib's resolver) find nothing while 127.0.0.1 is the
# only IPv4 address.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  echo "the end-to-end tests need root for their private namespaces" >&2
  exit 1
fi
export VORNAK_E2E_NAMESPACE=1
exec unshare --mount --net --propagation private -- \
  bash -c 'ip link set lo up && ip addr add 127.0.0.2/8 dev lo && exec "$@"' run-in-namespace "$@"
