"""The checks of the packaging tests: one line each, and the closing count that CTest's log shows."""
import shutil
import sys
import tempfile

PASSED, FAILED = [], []


def check(name, ok, detail=""):
    (PASSED if ok else FAILED).append(name)
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok or not detail else "\n      " + detail.replace("\n", "\n      ")))


def run_in_temp_folder(prefix, body):
    """Calls BODY(folder) with a new temporary folder, removes it, prints "N passed, M failed"
    and exits 1 when a check failed."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        body(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (len(PASSED), len(FAILED)))
    sys.exit(1 if FAILED else 0)
