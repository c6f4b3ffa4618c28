#!/usr/bin/env bash
# Every SSSE3 or AVX instruction of the image pipeline lies in a function made
# for its instruction set (its name ends in Ssse3 or Avx2, or a template of one
# is instantiated in it), which the pipeline calls only where cpuid allows it:
# the library still runs on a CPU with SSE2 alone.
#   check_wide_instructions.sh OBJDUMP OBJECT...
set -euo pipefail
objdump=$1
shift
listing=$(for object in "$@"; do "$objdump" -d --no-show-raw-insn -C "$object"; done)
# Mnemonics past SSE2: every VEX-coded one (v...) and SSSE3's own.
wide=$(awk '/^[0-9a-f]+ <.*>:$/ { name = $0 }
            /\t(v[a-z0-9]+|pshufb|pmaddubsw|pabs[bwd]|palignr|phadd[wd]|phaddsw|phsub[wd]|phsubsw|pmulhrsw|psign[bwd])[ \t]/ { print name }' \
  <<<"$listing" | sort -u)
[[ -n $wide ]] || { echo "no SSSE3 or AVX instruction found: the check looks at the wrong files" >&2; exit 1; }
echo "functions with SSSE3 or AVX instructions:"
echo "$wide"
stray=$(grep -v -E '(Ssse3|Avx2)(<[^>]*>)?\(' <<<"$wide" || true)
if [[ -n $stray ]]; then
  echo "outside the functions made for them:" >&2
  echo "$stray" >&2
  exit 1
fi
