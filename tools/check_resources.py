"""Checks what the resource compiler lets pass: every string id has one name, and every name has one text.

usage: check_resources.py PROJECT-FOLDER
"""

import re
import sys
from collections import Counter, defaultdict
from pathlib import Path

# The headers of the modules other than the user-interface module.
OWN_MODULE = {"PlatformTexts.h", "Program.h"}


def find_faults(root):
    names = defaultdict(list)
    for header in sorted(root.glob("include/resource/*.h")):
        module = header.name if header.name in OWN_MODULE else "the user-interface module"
        for name, kind, number in re.findall(r"#define ((IDS|IDD)_\w+) +(\d+)", header.read_text()):
            names[module, kind, number].append(name)

    scripts = "".join(path.read_text() for path in [*root.glob("languages/en/*/*.rc*"), *root.glob("src/res/*.rc")])
    definitions = Counter(re.findall(r"^ *(ID[SD]_\w+)\s+(?:\"|DIALOG)", scripts, re.MULTILINE))

    for (module, _, number), same in names.items():
        if len(same) > 1:
            yield f"{number} of {module} has several names: {', '.join(same)}"
        for name in same:
            if definitions[name] != 1:
                yield f"{name} is defined {definitions[name]} times"


if __name__ == "__main__":
    sys.exit("\n".join(find_faults(Path(sys.argv[1]))) or None)
