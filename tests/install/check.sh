#!/usr/bin/env bash
# The installed tree and the Debian package, checked as a user would meet them.
#
#   check.sh install <cmake> <build dir> <source dir> <package> <version>
#       cmake --install into a fresh prefix: the expected files, nothing else,
#       and every installed program working (see check_programs).
#   check.sh deb <cpack> <build dir> <source dir> <package> <version>
#       cpack -G DEB: the package's file list (dpkg-deb -c) and the programs
#       of the tree that dpkg-deb -x extracts from it.
#   check.sh lintian <cpack> <build dir> <source dir> <package> <version>
#       lintian on the package: no error and no warning.
#
# Ends with 77 (skipped) when a tool the check needs is missing.
set -u
mode=$1 tool=$2 build=$(cd "$3" && pwd) source=$4 package=$5 version=$6
programs=(velda2 velda3 marbin2 flow flowdot)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
skip_without() {
  command -v "$1" > /dev/null && return
  echo "SKIPPED: $1 not found ($2); tools/deps.sh installs it"
  exit 77
}

# The files of the installed tree, relative to the prefix, sorted.
expected_files() {
  local program example note
  for program in "${programs[@]}"; do
    echo "bin/$program"
    echo "share/man/man1/$program.1.gz"
  done
  echo "share/doc/$package/README.md"
  echo "share/doc/$package/CONTRIBUTING.md"
  for note in "$source"/doc/*.md "$source"/doc/*.svg "$source"/doc/*.json; do
    echo "share/doc/$package/doc/$(basename "$note")"
  done
  echo "share/doc/$package/changelog.gz"
  echo "share/doc/$package/copyright"
  for example in "$source"/examples/*; do
    echo "share/doc/$package/examples/$(basename "$example")"
  done
}

# The example run of each program: its arguments, from the examples folder.
example_args() {
  case $1 in
    velda2) ;;
    velda3) echo velda3.grf ;;
    marbin2) echo marbin2.grf ;;
    flow) echo flow.grf ;;
    flowdot) echo velda3.grf ;;
  esac
}

# Every program under <prefix>/bin answers --version with its name and the
# version, and on the example graphs installed under <prefix>/share/doc gives
# exactly the output and the status of the program in the build folder.
check_programs() {
  local prefix=$1 program exe reference args status expected_status
  local examples=$prefix/share/doc/$package/examples
  for program in "${programs[@]}"; do
    exe=$prefix/bin/$program
    reference=$build/$program/$program
    if [ ! -x "$exe" ]; then
      fail "$exe is not an executable"
      continue
    fi
    if [ "$("$exe" --version)" != "$program $version" ]; then
      fail "$program --version printed '$("$exe" --version)', not '$program $version'"
    fi
    # shellcheck disable=SC2207
    args=($(example_args "$program"))
    (cd "$examples" && "$exe" "${args[@]}" < /dev/null > "$work/$program.installed")
    status=$?
    (cd "$examples" && "$reference" "${args[@]}" < /dev/null > "$work/$program.built")
    expected_status=$?
    if [ "$status" -ne 0 ] || [ "$expected_status" -ne 0 ]; then
      fail "$program on its example: status $status (installed), $expected_status (built)"
    elif [ ! -s "$work/$program.installed" ]; then
      fail "$program on its example printed nothing"
    elif ! cmp -s "$work/$program.installed" "$work/$program.built"; then
      fail "$program on its example: the installed program's output differs from the build's"
      diff -a "$work/$program.built" "$work/$program.installed" | head -20
    fi
  done
}

# Compares a sorted list of files with the expected one.
check_file_list() {
  local what=$1 actual=$2
  expected_files | sort > "$work/expected-files"
  if ! diff "$work/expected-files" "$actual" > "$work/file-diff"; then
    fail "$what does not hold the expected files (< expected, > found):"
    cat "$work/file-diff"
  fi
}

# Makes the package in the work folder and gives its path.
make_package() {
  if ! "$tool" -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" \
      > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAILED: cpack -G DEB" >&2
    exit 1
  fi
  local deb=$work/package/${package}_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { echo "FAILED: cpack made no $deb" >&2; exit 1; }
  echo "$deb"
}

case $mode in
  install)
    if ! "$tool" --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1; then
      cat "$work/install.log"
      echo "FAILED: cmake --install"
      exit 1
    fi
    (cd "$work/prefix" && find . -type f -printf '%P\n' | sort) > "$work/files"
    check_file_list "the installed tree" "$work/files"
    check_programs "$work/prefix"
    ;;
  deb)
    skip_without dpkg-deb "the package is not checked"
    skip_without dpkg-shlibdeps "the package cannot be made"
    deb=$(make_package) || exit 1
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort \
      > "$work/files"
    check_file_list "the package" "$work/files"
    fields=$(dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends)
    for field in "Package: $package" "Version: $version" \
        "Architecture: $(dpkg --print-architecture)" "Maintainer: " "Depends: libc6"; do
      grep -q "^$field" <<< "$fields" || fail "control field '$field' missing in: $fields"
    done
    # The C++ runtime is linked into the programs, so the package needs no
    # shared C++ library.
    if grep -Eq 'libstdc\+\+|libgcc' <<< "$fields"; then
      fail "the package depends on a C++ runtime: $fields"
    fi
    dpkg-deb -x "$deb" "$work/root"
    check_programs "$work/root/usr"
    ;;
  lintian)
    skip_without lintian "the package is not linted"
    skip_without dpkg-shlibdeps "the package cannot be made"
    deb=$(make_package) || exit 1
    lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1
    status=$?
    grep -v '^running with root privileges' "$work/lintian.log"
    [ "$status" -eq 0 ] || fail "lintian reports errors or warnings (status $status)"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
exit $failed
