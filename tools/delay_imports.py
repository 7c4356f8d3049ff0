"""Writes an import library whose functions load their system library on the first call of one of them.

usage: delay_imports.py NM DLLTOOL IMPORT-LIBRARY DLL OUTPUT

It names every function of the compiler's own 64-bit import library, IMPORT-LIBRARY, which is otherwise linked in its
place.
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
    nm, dlltool, library, dll, output = sys.argv[1:]
    names = functions(nm, library, "__imp_")
    if not names:
        sys.exit(f"delay_imports.py: {library} names no function")
    with tempfile.TemporaryDirectory() as folder:
        definition = Path(folder) / "exports.def"
        definition.write_text(f"LIBRARY {dll}\nEXPORTS\n" + "".join(f"    {name}\n" for name in names))
        subprocess.run([dlltool, "--machine", "i386:x86-64", "--input-def", str(definition), "--dllname", dll,
                        "--output-delaylib", output], check=True)


main()
