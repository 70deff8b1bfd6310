#!/usr/bin/env bash
# scripts/run and scripts/setup as a user who cannot install packages: a stub dpkg-query
# reports the packages named in $MISSING as absent, and PATH holds no sudo, or one that
# refuses. Runs as nobody when started as root.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
chmod 755 "$stubs"
mkdir "$stubs/bin" "$stubs/refusing"
for tool in bash env grep id dirname cat; do
  ln -s "$(command -v "$tool")" "$stubs/bin/$tool"
done
cat >"$stubs/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
for p in $MISSING; do [ "$p" = "${@: -1}" ] && exit 1; done
printf 'install ok installed'
STUB
cat >"$stubs/refusing/sudo" <<'STUB'
#!/usr/bin/env bash
echo "nobody is not in the sudoers file." >&2
exit 1
STUB
chmod 755 "$stubs/bin/dpkg-query" "$stubs/refusing/sudo"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

failures=0
# expect NAME STATUS(0|fail) MISSING PATH EXPECTED_LAST_LINE -- COMMAND...
expect() {
  local name=$1 want=$2 missing=$3 path=$4 line=$5
  shift 6
  local out status
  out=$(as_user env -i PATH="$path" MISSING="$missing" HOME=/nonexistent "$@" 2>&1)
  status=$?
  local ok=1
  if [ "$want" = 0 ]; then
    [ $status -eq 0 ] && [ -z "$out" ] || ok=0
  else
    [ $status -ne 0 ] && [ "$out" = "$line" ] || ok=0
  fi
  if [ $ok -eq 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $status), printed:"; echo "$out"
    failures=$((failures + 1))
  fi
}

no_sudo=$stubs/bin
refusing_sudo=$stubs/refusing:$stubs/bin
advice() {
  echo "Missing Debian packages: $*. An administrator can install them with: sudo apt-get install $*"
}

expect "run with a run package missing and no sudo" fail "fonts-dseg" "$no_sudo" \
  "$(advice fonts-dseg)" -- "$repo/scripts/run"
expect "run with two run packages missing and a refusing sudo" fail "cmake fonts-dseg" \
  "$refusing_sudo" "Installing: cmake fonts-dseg
nobody is not in the sudoers file.
$(advice cmake fonts-dseg)" -- "$repo/scripts/run"
expect "setup for running ignores the test packages" 0 "googletest libfftw3-dev" "$no_sudo" "" \
  -- "$repo/scripts/setup" --run
expect "setup for the tests wants the test packages" fail "googletest" "$no_sudo" \
  "$(advice googletest)" -- "$repo/scripts/setup"
expect "nothing missing" 0 "" "$no_sudo" "" -- "$repo/scripts/setup"

[ $failures -eq 0 ] || exit 1
