#!/usr/bin/env python3
"""Whether the generated supplementary-service files are those of their
inputs as they stand: src/facility/service_types.inc and
tests/facility/supp_messages.txt carry the digest of the files they were
made from (a line "inputs sha256: ..."); this compares it with the digest of
those files now. No tshark needed. Exit code 1, with the command that makes
them again, when one is stale."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "src", "facility"))
sys.path.insert(0, HERE)
import make_service_types as mst  # noqa: E402
import make_supp_messages as msm  # noqa: E402

REGENERATE_ROWS = "python3 src/facility/make_service_types.py && python3 tests/facility/make_supp_messages.py"
REGENERATE_MESSAGES = "python3 tests/facility/make_supp_messages.py"


def carried(path):
    """The digest a generated file carries, or None."""
    with open(path) as f:
        for n, line in enumerate(f):
            if n > 4:
                break
            at = line.find(mst.DIGEST_MARK)
            if at >= 0:
                return line[at + len(mst.DIGEST_MARK):].strip()
    return None


def main():
    rows = os.path.join(ROOT, "src", "facility", "service_types.inc")
    messages = os.path.join(HERE, "supp_messages.txt")
    stale = []
    if carried(rows) != mst.inputs_digest():
        stale.append("src/facility/service_types.inc")
    if carried(messages) != msm.inputs_digest():
        stale.append("tests/facility/supp_messages.txt")
    if not stale:
        print("service_types.inc and supp_messages.txt are those of their inputs")
        return 0
    command = REGENERATE_ROWS if stale[0].endswith(".inc") else REGENERATE_MESSAGES
    print(f"stale: {', '.join(stale)} (made from other inputs than service_types.txt and its "
          f"generators as they are now); make them again, from the source folder, with:\n  {command}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
