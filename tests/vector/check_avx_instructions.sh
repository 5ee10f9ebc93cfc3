#!/bin/sh
# Disassembles the LRKAVX object files and fails when they hold a fused multiply-add or a 256-bit
# integer instruction, neither of which an AVX-only processor has. The LRKAVXFMA object serves as
# the control: it must show fused multiply-adds, so the pattern is known to match real output.
# The control may fuse on 256-bit registers only (its remainders round every product).
# Neither may define a weak (mergeable) function: the linker could then hand one back-end's copy,
# built for its instruction set, to code built for another.
# Usage: check_avx_instructions.sh OBJDUMP CONTROL_OBJECT AVX_OBJECT...
set -u
objdump=$1
control=$2
shift 2
[ $# -gt 0 ] || { echo "no LRKAVX object files given"; exit 1; }

fused='^(vfn?m(add|sub)|vfmaddsub|vfmsubadd)'
# AVX2 integer instructions whatever their operands, then vp* on ymm registers except the AVX
# floating-point permutes and the test instruction.
avx2Only='^(vinserti128|vextracti128|vperm2i128|vpbroadcast|vbroadcasti128|vpermq|vpermd|vpgather|vgather|vpmaskmov|vpsllv|vpsrlv|vpsrav)'
wideInteger='^vp[a-z0-9]*[[:space:]].*%ymm'
allowedWide='^(vperm2f128|vpermilps|vpermilpd|vptest)[[:space:]]'

mnemonics() { "$objdump" -d --no-show-raw-insn "$1" | sed -n 's/^[[:space:]]*[0-9a-f]*:[[:space:]]*//p'; }

status=0
for object in "$@"; do
    [ -f "$object" ] || { echo "missing object file $object"; exit 1; }
    code=$(mnemonics "$object")
    wide=$(printf '%s\n' "$code" | grep -cE '%ymm')
    if [ "$wide" -eq 0 ]; then
        echo "$object: no 256-bit instruction at all; not an AVX object?"
        status=1
    fi
    bad=$(printf '%s\n' "$code" | grep -E "$fused|$avx2Only" ; printf '%s\n' "$code" | grep -E "$wideInteger" | grep -vE "$allowedWide")
    if [ -n "$bad" ]; then
        echo "$object: instructions LRKAVX must not use:"
        printf '%s\n' "$bad" | sort | uniq -c | sort -rn | head -20
        status=1
    else
        echo "$object: $wide instructions on 256-bit registers, none fused, none integer"
    fi
done

for object in "$control" "$@"; do
    weak=$("$objdump" -t "$object" | grep -E '^[0-9a-f]+ +w +F ')
    if [ -n "$weak" ]; then
        echo "$object: weak functions, which the linker may merge across instruction sets:"
        printf '%s\n' "$weak" | head -20
        status=1
    fi
done

if [ "$(mnemonics "$control" | grep -cE "$fused")" -eq 0 ]; then
    echo "$control: the control object shows no fused multiply-add; the check would prove nothing"
    status=1
fi
# LRKAVXFMA fuses in its 256-bit main loops only; a fused instruction on a narrower register would
# be a remainder that the compiler contracted.
narrow=$(mnemonics "$control" | grep -E "$fused" | grep -v '%ymm')
if [ -n "$narrow" ]; then
    echo "$control: fused multiply-adds outside the 256-bit main loops:"
    printf '%s\n' "$narrow" | head -20
    status=1
fi
exit $status
