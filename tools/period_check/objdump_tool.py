"""Runs the mingw-w64 objdump, which reads i386 PE images on Linux."""

import subprocess

OBJDUMP = "i686-w64-mingw32-objdump"


class ToolMissing(Exception):
    """objdump itself could not be started: no image can be checked."""


class UnreadableImage(Exception):
    """objdump could not read the image (missing, not a PE file, damaged)."""


def run_objdump(image, *options) -> str:
    try:
        done = subprocess.run([OBJDUMP, *options, str(image)], capture_output=True,
                              text=True, errors="replace", check=False)
    except OSError as error:
        raise ToolMissing(f"cannot run {OBJDUMP}: {error}") from error
    if done.returncode != 0:
        reason = done.stderr.strip().splitlines()
        raise UnreadableImage(reason[-1] if reason else f"{OBJDUMP} failed ({done.returncode})")
    return done.stdout
