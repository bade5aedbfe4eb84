# Shared by the set-up's tests: failures counted, and commands of the test's own.
# shellcheck shell=bash

failures=0

# fail <message>: says it; the test goes on and fails at its end.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# standin <name> <<<body: a bash script of that name in the folder STANDINS, which the test puts
# first on the PATH of the script it runs.
standin() {
    { echo '#!/usr/bin/env bash'; cat; } >"$STANDINS/$1"
    chmod +x "$STANDINS/$1"
}
