"""Checks that the replay tool shows a UTF-8 character whole where its bytes straddle the point
at which a reader in pieces would cut the recording (4096 bytes in)."""

import subprocess
import sys


def main():
    replay_tool = sys.argv[1]
    box = "\u2550".encode()
    # Colour resets that move nothing, "A" at byte 4094, then the glyph across byte 4096.
    recording = b"\x1b[m" * 1362 + b"\x1b[0m" * 2 + b"A" + box + b"B"
    assert recording.index(box) == 4095
    shown = subprocess.run([replay_tool, "80", "25"], input=recording, capture_output=True,
                           check=True).stdout.decode().splitlines()
    wanted = ["cell 1 1 65 d d 0", "cell 2 1 205 d d 0", "cell 3 1 66 d d 0"]
    missing = [line for line in wanted if line not in shown]
    if missing:
        sys.exit("replay shows the split character wrongly: missing %s" % missing)


if __name__ == "__main__":
    main()
