#!/usr/bin/env bash
# Every library of the suite defines its symbols in a namespace of its own:
# symbols.sh NM NAMESPACE ARCHIVE [NAMESPACE ARCHIVE ...], a namespace given
# as its qualified name (integer::nodes15). Fails naming each symbol that an
# archive defines strongly outside its namespace, or weakly outside every
# namespace of the suite and of the libraries it uses (std, lemon, boost,
# nlohmann): a weak symbol is a copy of an inline function, a template or a
# type's typeinfo that the linker merges, so it may belong to another library
# of the suite (or be the typeinfo of a function type, which belongs to none).
set -eu
nm=$1
shift
# The mangled prefix of a qualified name: integer::nodes15 -> 7integer7nodes15.
mangled() {
  local out="" part
  IFS=: read -ra parts <<< "${1//::/:}"
  for part in "${parts[@]}"; do out+="${#part}$part"; done
  echo "$out"
}
ours="8platform|7formats|7integer|6velda2|6velda3|7marbin2|4flow|7flowdot"
libraries="St|S[abiosd]|9__gnu_cxx|5lemon|5boost|8nlohmann|10__cxxabiv1"
# _Z, then what names an entity's companion (vtable, typeinfo, guard, a
# function's local static, a non-virtual thunk), then a nested name with its
# qualifiers.
head="^_Z(T[VIST]|GV|TH|TW|Z|Thn[0-9]+_)?N?[rVK]*"
failures=0
while [ $# -ge 2 ]; do
  namespace=$1 archive=$2
  shift 2
  own=$(mangled "$namespace")
  wrong=$("$nm" --defined-only "$archive" | awk 'NF == 3 { print $2, $3 }' |
    grep -v ' DW\.ref\.' | while read -r kind symbol; do
      symbol=${symbol#__odr_asan.}  # AddressSanitizer's mark beside a global
      case $kind in
        [TDBRG]) [[ $symbol =~ ${head}${own} ]] || echo "$kind $symbol" ;;
        [WVu]) [[ $symbol =~ ${head}(${ours}|${libraries}) || $symbol =~ ^_ZS[tabiosd] ||
                   $symbol =~ ^_ZT[IS]P*F ]] || echo "$kind $symbol" ;;
      esac
    done)
  if [ -n "$wrong" ]; then
    echo "$(basename "$archive"): symbols outside $namespace:"
    echo "$wrong" | c++filt | sed 's/^/  /'
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every symbol in its library's namespace"
[ "$failures" -eq 0 ]
