#!/usr/bin/env python3
"""scripts/check-includes on a small source tree of its own: each way of reaching a folder above
(the quoted and the angled form, a path with "..", a file in a subfolder) is caught, and includes
that point downward, system headers and a folder's own files pass.

    check_includes_test.py CHECK_INCLUDES
"""
import pathlib
import subprocess
import sys
import tempfile

script = sys.argv[1]

FILES = {
    "CMakeLists.txt": "foreach(folder platform app tuning cy27ee16 config)\nendforeach()\n",
    "platform/CMakeLists.txt": "rovuvozi_library(platform)\n",
    "platform/Store.h": "#pragma once\n",
    "app/CMakeLists.txt": "rovuvozi_library(app PUBLIC platform)\n",
    "app/App.h": '#pragma once\n#include <platform/Store.h>\n#include <QString>\n',
    "tuning/CMakeLists.txt": "rovuvozi_library(tuning PRIVATE app)\n",
    "tuning/VFO.cpp": '#include "../app/App.h"\n#include "VFO.h"\n#include <pulse/pulseaudio.h>\n',
    "tuning/VFO.h": "#pragma once\n",
    "config/CMakeLists.txt": "rovuvozi_library(config)\n",
    "config/frmConfig.h": "#pragma once\n",
    "cy27ee16/CMakeLists.txt": "rovuvozi_library(cy27ee16 PRIVATE tuning)\n",
    "cy27ee16/Driver.cpp": '#include "tuning/VFO.h"\n#include <config/frmConfig.h>\n',
    "cy27ee16/Table.cpp": '#include "../config/frmConfig.h"\n#include "Table.h"\n',
    "cy27ee16/Table.h": "#pragma once\n",
    "cy27ee16/tablegen/Generator.cpp": '#include "config/frmConfig.h"\n#include "../Table.h"\n'
                                       'const char* text = "#include \\"config/frmConfig.h\\"";\n',
}

EXPECTED = [
    "src/cy27ee16/Driver.cpp:2: cy27ee16 includes config, which is above it",
    "src/cy27ee16/Table.cpp:1: cy27ee16 includes config, which is above it",
    "src/cy27ee16/tablegen/Generator.cpp:1: cy27ee16 includes config, which is above it",
]

with tempfile.TemporaryDirectory() as root:
    src = pathlib.Path(root) / "src"
    for name, text in FILES.items():
        (src / name).parent.mkdir(parents=True, exist_ok=True)
        (src / name).write_text(text)
    run = subprocess.run([sys.executable, script, str(src)], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    failures = [f"missed: {line}" for line in EXPECTED if line not in lines]
    failures += [f"not expected: {line}" for line in lines if line not in EXPECTED]
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode}, not 1")
    print("\n".join(failures) or f"caught all {len(EXPECTED)} cases:\n" + run.stdout, end="")
    sys.exit(1 if failures else 0)
