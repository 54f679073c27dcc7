#!/usr/bin/env bash
# Runs a command in a private mount namespace, where the end-to-end tests may bind-mount their
# own /etc/hosts and CA bundle without touching the rest of the machine.
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
  echo "the end-to-end tests need root for their private mount namespace" >&2
  exit 1
fi
export VORNAK_E2E_NAMESPACE=1
exec unshare -m --propagation private -- "$@"
