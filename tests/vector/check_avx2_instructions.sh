#!/bin/sh
# Disassembles the LRKAVX2FMA object files and fails when they hold an AVX-512 instruction (a zmm or
# opmask register, or one of the upper sixteen vector registers), which a processor with AVX2 and
# FMA3 alone lacks. The LRKAVX512F objects serve as the control: they must show 512-bit
# instructions, so the pattern is known to match real output. None may define a weak (mergeable)
# function: the linker could then hand one back-end's copy, built for its instruction set, to code
# built for another.
# Usage: check_avx2_instructions.sh OBJDUMP "CONTROL_OBJECTS" AVX2_OBJECT...
set -u
objdump=$1
controls=$2
shift 2
[ $# -gt 0 ] || { echo "no LRKAVX2FMA object files given"; exit 1; }

avx512='%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])'

mnemonics() { "$objdump" -d --no-show-raw-insn "$1" | sed -n 's/^[[:space:]]*[0-9a-f]*:[[:space:]]*//p'; }

status=0
for object in "$@"; do
    [ -f "$object" ] || { echo "missing object file $object"; exit 1; }
    code=$(mnemonics "$object")
    wide=$(printf '%s\n' "$code" | grep -cE '%ymm')
    bad=$(printf '%s\n' "$code" | grep -E "$avx512")
    if [ -n "$bad" ]; then
        echo "$object: instructions LRKAVX2FMA must not use:"
        printf '%s\n' "$bad" | sort | uniq -c | sort -rn | head -20
        status=1
    else
        echo "$object: $wide instructions on 256-bit registers, none of AVX-512"
    fi
done

shown=0
for object in $controls; do
    [ -f "$object" ] || { echo "missing object file $object"; exit 1; }
    count=$(mnemonics "$object" | grep -cE '%zmm')
    shown=$((shown + count))
done
if [ "$shown" -eq 0 ]; then
    echo "the LRKAVX512F objects show no 512-bit instruction; the check would prove nothing"
    status=1
fi

for object in $controls "$@"; do
    weak=$("$objdump" -t "$object" | grep -E '^[0-9a-f]+ +w +F ')
    if [ -n "$weak" ]; then
        echo "$object: weak functions, which the linker may merge across instruction sets:"
        printf '%s\n' "$weak" | head -20
        status=1
    fi
done
exit $status
