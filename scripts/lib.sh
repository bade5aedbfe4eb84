# Shared by scripts/test and scripts/set-up-and-run: root rights, packages, the build.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ARCHIVINA_BUILD_DIR:-$ROOT/build}
# The command prefix that runs commands as the person the program is for; empty: the caller.
AS_PERSON=()

as_root() {
    if (($(id -u) == 0)); then "$@"; else sudo "$@"; fi
}

# step [--progress <meter>] <title> <command...>: runs the command quietly; its output is shown
# only if it fails. On a terminal a meter, reading the output, shows how far the command is on
# the step's own line; logs get the one line "<title> ... done (<n> s)".
step() {
    local meter="" title log started=$SECONDS rc=0
    if [[ $1 == --progress ]]; then
        meter=$2
        shift 2
    fi
    title=$1
    shift
    log=$(mktemp)
    printf '%s ... ' "$title"
    if [[ -n $meter && -t 1 ]]; then
        "$@" 2>&1 | tee "$log" | "$meter" | show_progress "$title" || rc=${PIPESTATUS[0]}
    else
        "$@" >"$log" 2>&1 || rc=$?
    fi
    if ((rc == 0)); then
        echo "done ($((SECONDS - started)) s)"
    else
        echo "FAILED (exit $rc), its output:"
        cat "$log"
    fi
    rm -f "$log"
    return "$rc"
}

# Rewrites the step's line with each state the meter reports; leaves it as it began.
show_progress() {
    local state
    while IFS= read -r state; do
        printf '\r\033[K%s ... %s' "$1" "$state"
    done
    printf '\r\033[K%s ... ' "$1"
}

# Meters: the output of a command in, one short state per line out.
ninja_progress() {
    local line
    while IFS= read -r line; do
        [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]] && echo "[${BASH_REMATCH[1]}]"
    done
}

apt_progress() {
    local line total=0 unpacked=0 configured=0
    while IFS= read -r line; do
        case $line in
            *" newly installed, "*)
                read -r upgraded _ installed _ <<<"$line"
                total=$((upgraded + installed)) ;;
            Get:*) [[ $line =~ ^Get:([0-9]+) ]] && echo "downloading ${BASH_REMATCH[1]}/$total" ;;
            "Unpacking "*) echo "unpacking $((++unpacked))/$total" ;;
            "Setting up "*) echo "setting up $((++configured))/$total" ;;
        esac
    done
}

apt_get() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# package_list <file in scripts/>: the packages it names, one a line.
package_list() { sed 's/#.*//; s/^[[:space:]]*//; s/[[:space:]]*$//; /^$/d' "$ROOT/scripts/$1"; }

# install_packages <file in scripts/...>: the packages those lists name.
install_packages() {
    local packages=() list names
    for list; do
        names=$(package_list "$list")
        mapfile -t -O "${#packages[@]}" packages <<<"$names"
    done
    step "Updating package lists" apt_get update
    step --progress apt_progress "Installing ${#packages[@]} packages" \
        apt_get install -y --no-install-recommends "${packages[@]}"
}

# cmake options for the program alone: neither tests nor benchmarks, which need the tests' packages.
# shellcheck disable=SC2034 # for the scripts that source this
readonly PROGRAM_ONLY=(-DBUILD_TESTING=OFF -DARCHIVINA_BENCH=OFF)

# build [cmake option...]: configures $BUILD with the options and builds all it holds, or only the
# targets that the array TARGETS names.
TARGETS=()
build() {
    step "Configuring" "${AS_PERSON[@]}" cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    step --progress ninja_progress "Building" "${AS_PERSON[@]}" cmake --build "$BUILD" -j "$(nproc)" \
        ${TARGETS[@]+--target "${TARGETS[@]}"}
}
