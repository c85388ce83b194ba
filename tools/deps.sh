#!/usr/bin/env bash
# Installs what building and testing need, when it is missing: the compiler,
# CMake, GoogleTest, and tmux (the terminal in which the screen tests run).
set -eu
needed=(cmake g++ make libgtest-dev tmux)
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
