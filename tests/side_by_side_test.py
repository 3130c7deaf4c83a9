#!/usr/bin/env python3
"""tests/support/side-by-side on a stand-in test program whose members pass, skip, fail, crash or
match no test: the group fails when any member did not pass or skip, whether the member's status
or its own words tell it, and says "skipped" only when every other member passed.

    side_by_side_test.py SIDE_BY_SIDE
"""
import pathlib
import subprocess
import sys
import tempfile

runner = sys.argv[1]

# A test program as GoogleTest prints it, one behaviour for each filter.
PROGRAM = r"""#!/bin/sh
case "$1" in
--gtest_filter=Pass) echo '[  PASSED  ] 1 test.' ;;
--gtest_filter=Skip) echo '[  PASSED  ] 0 tests.'; echo '[  SKIPPED ] 1 test, listed below:' ;;
--gtest_filter=None) echo '[  PASSED  ] 0 tests.' ;;
--gtest_filter=Fail) echo '[  PASSED  ] 0 tests.'; echo '[  FAILED  ] 1 test, listed below:'; exit 1 ;;
--gtest_filter=Crash) echo '[ RUN      ] Crash'; kill -SEGV $$ ;;
--gtest_filter=FailSaysPassed) echo '[  PASSED  ] 1 test.'; exit 1 ;;
--gtest_filter=FailEndsWell) echo '[  PASSED  ] 0 tests.'; echo '[  FAILED  ] 1 test, listed below:' ;;
esac
"""

# Members, and whether the group passes and shows as skipped.
CASES = [
    (["Pass", "Pass"], True, False),
    (["Pass", "Skip"], True, True),
    (["Pass", "None"], False, False),
    (["Pass", "Fail"], False, False),
    (["Skip", "Fail"], False, False),
    (["Pass", "Crash"], False, False),
    (["Pass", "FailSaysPassed"], False, False),
    (["Pass", "FailEndsWell"], False, False),
    (["None"], False, False),
]

failures = []
with tempfile.TemporaryDirectory() as folder:
    program = pathlib.Path(folder) / "tests"
    program.write_text(PROGRAM)
    program.chmod(0o755)
    for members, passes, skipped in CASES:
        run = subprocess.run([runner, str(program), *members], capture_output=True, text=True, timeout=60)
        said_skipped = "side-by-side: skipped" in run.stdout
        if (run.returncode == 0) != passes or said_skipped != skipped:
            failures.append(f"{members}: status {run.returncode}, skipped {said_skipped}; wanted "
                            f"{'a pass' if passes else 'a failure'}, skipped {skipped}\n{run.stdout}")
print("\n".join(failures) if failures else f"{len(CASES)} groups as expected")
sys.exit(1 if failures else 0)
