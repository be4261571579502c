# Shared by ./play, ./test, ./drive and ./bench: install what is missing, configure and build.
# Build output goes to standard error so that ./drive's standard output stays the script's.

SKARVOLE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

skarvole_missing_packages() {
    local package missing=()
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done <"$SKARVOLE_ROOT/tools/packages.txt"
    echo "${missing[@]}"
}

skarvole_ensure_packages() {
    local missing
    missing="$(skarvole_missing_packages)"
    [[ -z "$missing" ]] && return 0
    local sudo=()
    [[ "$(id -u)" != 0 ]] && sudo=(sudo)
    echo "Installing packages: $missing" >&2
    "${sudo[@]}" apt-get update -qq >&2
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing >&2
}

skarvole_build() {
    local preset="$1"
    shift
    local dir="$SKARVOLE_ROOT/build/$preset"
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/skarvole-ccache}"
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake --preset "$preset" -S "$SKARVOLE_ROOT" >&2
    fi
    cmake --build "$dir" "$@" >&2
}
