# Sourced by the scripts that build Windows libraries from Debian's source
# packages. Needs $sources (the cache's folder for them) and $sudo.

# apt-get source needs deb-src entries: the same archives as the binary ones.
ensure_source_entries() {
    if apt-get source --print-uris "$1" >/dev/null 2>&1; then return; fi
    list=/etc/apt/sources.list.d/zendrel-deb-src.sources
    sed -n 's/^Types: deb$/Types: deb-src/p; /^Types:/!p' /etc/apt/sources.list.d/debian.sources |
        $sudo tee "$list" >/dev/null
    $sudo apt-get update -qq
}

# Unpacks Debian's source of Package, its patches applied, into the cache;
# prints its folder.
debian_source() {
    package=$1
    found=$(find "$sources" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
    if [ -z "$found" ]; then
        ensure_source_entries "$package"
        (cd "$sources" && apt-get source -qq "$package" >/dev/null 2>&1)
        found=$(find "$sources" -maxdepth 1 -type d -name "$package-[0-9]*" | head -n 1)
    fi
    [ -n "$found" ] || { echo "cannot unpack the source of $package" >&2; exit 1; }
    echo "$found"
}
