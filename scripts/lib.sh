# Shared by scripts/test and scripts/set-up-and-run: root rights, packages, the build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ARCHIVINA_BUILD_DIR:-$ROOT/build}

as_root() {
    if (($(id -u) == 0)); then "$@"; else sudo "$@"; fi
}

# step <title> <command...>: runs the command quietly; its output is shown only if it fails.
step() {
    local title=$1 log started=$SECONDS rc=0
    shift
    log=$(mktemp)
    printf '%s ... ' "$title"
    "$@" >"$log" 2>&1 || rc=$?
    if ((rc == 0)); then
        echo "done ($((SECONDS - started)) s)"
    else
        echo "FAILED (exit $rc), its output:"
        cat "$log"
    fi
    rm -f "$log"
    return "$rc"
}

apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

install_packages() {
    local packages
    mapfile -t packages < <(sed 's/#.*//; /^[[:space:]]*$/d' "$ROOT/scripts/packages.txt")
    step "Updating package lists" apt_get update
    step "Installing ${#packages[@]} packages" apt_get install -y --no-install-recommends "${packages[@]}"
}

build() {
    step "Configuring" cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    step "Building" cmake --build "$BUILD" -j "$(nproc)"
}
