"""Writes an import library whose functions load their system library on the first call of one of them.

usage: delay_imports.py NM DLLTOOL MACHINE IMPORT-LIBRARY DLL OUTPUT

It names every function of the compiler's own import library, IMPORT-LIBRARY, which is otherwise linked in its place.
MACHINE is dlltool's: i386 or i386:x86-64.
"""

import subprocess
import sys
import tempfile
from pathlib import Path


def functions(nm, library, prefix):
    listing = subprocess.run([nm, "-g", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "I" and fields[2].startswith(prefix):
            names.add(fields[2][len(prefix):])
    return sorted(names)


def main():
    nm, dlltool, machine, library, dll, output = sys.argv[1:]
    # 32-bit names carry a leading underscore, and the stack size of their arguments, which the library does not.
    thirty_two_bits = machine == "i386"
    names = functions(nm, library, "__imp__" if thirty_two_bits else "__imp_")
    if not names:
        sys.exit(f"delay_imports.py: {library} names no function")
    with tempfile.TemporaryDirectory() as folder:
        definition = Path(folder) / "exports.def"
        definition.write_text(f"LIBRARY {dll}\nEXPORTS\n" + "".join(f"    {name}\n" for name in names))
        command = [dlltool, "--machine", machine, "--input-def", str(definition), "--dllname", dll,
                   "--output-delaylib", output]
        subprocess.run(command + (["--kill-at"] if thirty_two_bits else []), check=True)


main()
