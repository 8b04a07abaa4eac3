# Sourced by ./play and ./check: installs the Debian packages the build needs when missing.
ZV_PACKAGES="cmake ninja-build g++ pkg-config clang-format libsdl2-dev libopenmpt-dev libvorbis-dev
libpng-dev libjpeg-dev zlib1g-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
libcairo2-dev libfreetype-dev fonts-comfortaa fonts-dejavu-core libpixman-1-dev xvfb xdotool matchbox-window-manager"

zv_install_packages() {
    local missing=()
    local p
    for p in $ZV_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These packages are missing. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
