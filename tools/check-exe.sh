#!/usr/bin/env bash
# Checks the built exe's headers: 32-bit GUI, ASLR and DEP, relocations, no timestamp, system DLLs
# only, and a manifest, a version block and icons among its resources.
set -euo pipefail
exe=${1:?usage: check-exe.sh gromel.exe}
dump=$(i686-w64-mingw32-objdump -p "$exe")
fail() { echo "check-exe: $exe: $*" >&2; exit 1; }

grep -q "file format pei-i386" <<<"$dump" || fail "not a PE32 i386 image"
grep -Eq "^Subsystem[[:space:]]+00000002" <<<"$dump" || fail "not a GUI subsystem program"
grep -q "DYNAMIC_BASE" <<<"$dump" || fail "ASLR (dynamic base) is off"
grep -q "NX_COMPAT" <<<"$dump" || fail "DEP (NX compatible) is off"
grep -Eq "^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation" <<<"$dump" ||
    fail "no relocation section: ASLR cannot move the image"
grep -Eq "^Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970" <<<"$dump" || fail "the header carries a timestamp"

allowed='^(KERNEL32|USER32|GDI32|COMCTL32|OLE32|OLEAUT32|ADVAPI32|SHELL32|msvcrt)\.dll$'
while read -r dll; do
    grep -Eiq "$allowed" <<<"$dll" || fail "imports $dll, which Windows does not ship"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")

# Top-level entries of the resource directory are its types: 0x18 manifest, 0x10 version, 0x0e icons.
types=$(sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\([0-9a-f][0-9a-f]\),.*/\1/p' <<<"$dump")
for type in 18 10 0e; do
    grep -qx "$type" <<<"$types" || fail "no resource of type 0x$type"
done
echo "check-exe: $exe: ok ($(stat -c %s "$exe") bytes)"
