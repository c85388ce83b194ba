#!/usr/bin/env bash
# Installs what building and testing need, when it is missing: the compiler,
# CMake, Ninja, GoogleTest, nlohmann-json (flowdot reads flow -j with it, and
# the tests read it back), python3-jsonschema (the check of flow -j against its schema),
# clang-format (the sources' layout, which a test checks), tmux (the terminal
# in which the screen tests run), groff, man and mandoc (the manual pages'
# lint), dpkg-dev (dpkg-shlibdeps, which cpack runs), lintian (the Debian
# package's), graphviz (the dot program that renders flowdot's pictures),
# liblemon-dev (the network simplex method of flow -r, header templates used
# at build time only) and libboost-dev (the checked wide integers of flow -r,
# headers only too).
set -eu
needed=(cmake g++ ninja-build libgtest-dev nlohmann-json3-dev python3-jsonschema clang-format tmux groff-base man-db mandoc dpkg-dev lintian graphviz liblemon-dev libboost-dev)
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
