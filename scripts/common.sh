# What the other scripts share. Source it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# install_packages SECTION...: installs what is missing from those sections of packages.txt.
install_packages() {
    local package missing=() as_root=()
    for package in $(awk -v wanted=" $* " '
            /^\[/ { on = index(wanted, " " substr($0, 2, length($0) - 2) " "); next }
            on && /^[a-z]/' "$root/scripts/packages.txt"); do
        dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" != 0 ]; then
        if ! command -v sudo >/dev/null; then
            {
                echo "$0 needs Debian packages that are missing: ${missing[*]}"
                echo "Installing them takes root, and sudo is not installed. As root, run"
                echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}"
                echo "and then $0 again."
            } >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 </dev/null
}

# quietly COMMAND...: shows the command's output only when it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}

# configure FOLDER [CMAKE OPTION...]: an optimised build in that folder below the project's root.
configure() {
    quietly cmake -S "$root" -B "$root/$1" -G Ninja -DCMAKE_BUILD_TYPE=Release "${@:2}"
}

# build FOLDER [TARGET...]
build() {
    [ -d "$root/$1/lib" ] && [ -n "$(ls "$root/$1/lib")" ] || echo "Building in $1" >&2
    quietly ninja -C "$root/$1" "${@:2}"
}
