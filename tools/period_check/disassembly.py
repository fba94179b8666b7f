"""The instructions of every executable section, as `objdump -d` decodes them."""

import re
from dataclasses import dataclass

from objdump_tool import run_objdump

SECTION_LINE = re.compile(r"^Disassembly of section (\S+):")
LABEL_LINE = re.compile(r"^([0-9a-f]+) <(.*)>:$")
# "  401003:\tff 15 6c 40 40 00    \tcall   *0x40406c" (one line with -w)
INSTRUCTION_LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f]{2}(?: [0-9a-f]{2})*)\s*(?:\t(.*))?$")


@dataclass(frozen=True)
class Instruction:
    address: int
    code: bytes
    text: str      # mnemonic and operands as objdump prints them
    section: str
    label: str     # the nearest symbol objdump names before it, or ""
    label_address: int


def instructions(image):
    """Yields each instruction of the image's executable sections in order."""
    section = ""
    label, label_address = "", 0
    for line in run_objdump(image, "-d", "-w", "-C").splitlines():
        match = INSTRUCTION_LINE.match(line)
        if match:
            text = " ".join((match.group(3) or "").split())
            yield Instruction(int(match.group(1), 16), bytes.fromhex(match.group(2)),
                              text, section, label, label_address)
            continue
        match = LABEL_LINE.match(line)
        if match:
            label_address, label = int(match.group(1), 16), match.group(2)
            continue
        match = SECTION_LINE.match(line)
        if match:
            section, label, label_address = match.group(1), "", 0
