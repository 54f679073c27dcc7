#!/usr/bin/env bash
# Signs Windows executables with osslsigncode (Authenticode, SHA-256), with a certificate and
# key that only the environment names; nothing secret is stored in the repository.
#
#   VORNAK_SIGN_CERT           certificate file (PEM or DER; may hold the chain)
#   VORNAK_SIGN_KEY            its private key (PEM or DER)
#   VORNAK_SIGN_PASSWORD_FILE  optional: a file holding the key's password
#   VORNAK_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamping service
#
#   sign-windows.sh FILE...        signs each file in place
#   sign-windows.sh --build DIR    signs the executable and the installer of the Windows build
#                                  DIR; the installer is made again so that it carries the
#                                  signed executable and a signed uninstaller
#
# Without VORNAK_SIGN_CERT and VORNAK_SIGN_KEY it signs nothing and succeeds.
set -euo pipefail

if [[ -z ${VORNAK_SIGN_CERT:-} || -z ${VORNAK_SIGN_KEY:-} ]]; then
  echo "sign-windows: VORNAK_SIGN_CERT and VORNAK_SIGN_KEY are not set; nothing signed"
  exit 0
fi
for f in "$VORNAK_SIGN_CERT" "$VORNAK_SIGN_KEY" ${VORNAK_SIGN_PASSWORD_FILE:+"$VORNAK_SIGN_PASSWORD_FILE"}; do
  [[ -r $f ]] || { echo "sign-windows: cannot read $f" >&2; exit 1; }
done

sign() {
  local file=$1 scratch
  scratch=$(mktemp -d "$(dirname "$file")/.signing.XXXXXX")
  local args=(sign -certs "$VORNAK_SIGN_CERT" -key "$VORNAK_SIGN_KEY" -h sha256
              -n "Vornak Pro Desktop" -i "https://vornak.es/")
  [[ -n ${VORNAK_SIGN_PASSWORD_FILE:-} ]] && args+=(-readpass "$VORNAK_SIGN_PASSWORD_FILE")
  [[ -n ${VORNAK_SIGN_TIMESTAMP_URL:-} ]] && args+=(-ts "$VORNAK_SIGN_TIMESTAMP_URL")
  if ! osslsigncode "${args[@]}" -in "$file" -out "$scratch/signed" >/dev/null; then
    rm -rf "$scratch"
    echo "sign-windows: signing $file failed" >&2
    return 1
  fi
  chmod --reference="$file" "$scratch/signed"
  mv "$scratch/signed" "$file"
  rmdir "$scratch"
  echo "signed $file"
}

if [[ ${1:-} == --build ]]; then
  build=${2:?usage: sign-windows.sh --build DIR}
  sign "$build/src/vornak-pro-desktop.exe"
  sign "$build/runtime-setup.exe"
  # The installer of this version, as the build names it: a build folder may still hold the
  # installers of earlier versions, which are left alone.
  installer=$(sed -n 's/^VORNAK_INSTALLER:INTERNAL=//p' "$build/CMakeCache.txt")
  [[ -n $installer ]] || { echo "sign-windows: $build is not a configured Windows build" >&2; exit 1; }
  rm -f "$installer"
  # makensis calls this script on the uninstaller it writes into the installer.
  VORNAK_SIGN_UNINSTALLER="$(realpath "$0")" cmake --build "$build" --target installer
  sign "$installer"
  exit 0
fi

(($# > 0)) || { echo "usage: sign-windows.sh FILE... | --build DIR" >&2; exit 2; }
for file in "$@"; do
  sign "$file"
done
