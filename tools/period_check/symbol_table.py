"""What an image's own COFF symbol table (objdump -t) tells, when the image is
not stripped: the piece each input section added to an image section, with
its length, and the global symbols. (Its source file names are cut short
and out of order after linking, so they are not used.)

objdump shows a section symbol as
  [ 26](sec  1)(fl 0x00)(ty    0)(scl   3) (nx 1) 0x00000058 .gcc_except_table
  AUX scnlen 0x8 nreloc 0 nlnno 0
with the offset from the start of image section 1 (the first in -h).
"""

import bisect
import re
from dataclasses import dataclass, field

SYMBOL = re.compile(r"^\[\s*\d+\]\(sec\s+(-?\d+)\)\(fl 0x[0-9a-f]+\)\(ty\s+[0-9a-f]+\)\(scl\s+(\d+)\) \(nx \d+\) 0x([0-9a-f]+) (.*)$")
SECTION_LENGTH = re.compile(r"^AUX scnlen 0x([0-9a-f]+)")
STORAGE_EXTERNAL, STORAGE_STATIC = 2, 3


@dataclass(frozen=True, order=True)
class Contribution:
    rva: int
    size: int
    section: str  # input section name, e.g. .text or .ctors


@dataclass
class SymbolTable:
    contributions: list = field(default_factory=list)  # sorted by rva
    globals: dict = field(default_factory=dict)        # name -> rva
    starts: list = field(default_factory=list)

    def contribution_at(self, rva: int):
        index = bisect.bisect_right(self.starts, rva) - 1
        if index >= 0 and rva < self.contributions[index].rva + self.contributions[index].size:
            return self.contributions[index]
        return None


def parse_symbol_table(text: str, sections, image_base: int) -> SymbolTable:
    """Reads objdump -t output; `sections` are the image's sections in -h order."""
    table = SymbolTable()
    pending = None  # (rva, section name) waiting for its AUX length
    for line in text.splitlines():
        if pending:
            match = SECTION_LENGTH.match(line)
            if match and int(match.group(1), 16):
                rva, name = pending
                table.contributions.append(Contribution(rva, int(match.group(1), 16), name))
            pending = None
        match = SYMBOL.match(line)
        if not match:
            continue
        number, storage, value, name = int(match.group(1)), int(match.group(2)), int(match.group(3), 16), match.group(4)
        if not 1 <= number <= len(sections):
            continue
        rva = sections[number - 1].vma - image_base + value
        if storage == STORAGE_STATIC and name.startswith("."):
            pending = (rva, name)
        elif storage == STORAGE_EXTERNAL:
            table.globals.setdefault(name, rva)
    table.contributions.sort()
    table.starts = [piece.rva for piece in table.contributions]
    return table
