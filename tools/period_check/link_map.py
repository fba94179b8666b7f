"""A GNU ld map file written with `-Wl,-Map=NAME.map,--cref`: which object
file (or archive member) each address came from, the global symbols, and the
cross-reference table that tells which objects refer to a symbol.

Addresses are kept relative to the image base (RVAs): ld may pick another base
for a DLL than the one it prints in the map.
"""

import bisect
import os
import re
from dataclasses import dataclass, field

from linker_layout import is_code, is_data_in_code

OUTPUT_SECTION = re.compile(r"^(\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)")
INPUT_SECTION = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
# A section name too long for its column, alone on its line: an output
# section at the line start, an input section one space in.
WRAPPED_NAME = re.compile(r"^( ?)(\.\S+|COMMON)$")
WRAPPED_REST = re.compile(r"^\s{2,}0x([0-9a-f]+)\s+0x([0-9a-f]+)(?:\s+(\S.*))?$")
SYMBOL = re.compile(r"^\s{16,}0x([0-9a-f]+)\s{2,}(\S.*)$")
# Data a linker script writes itself, e.g. the -1 that opens the constructor list.
SCRIPT_DATA = re.compile(r"^\s{16,}0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(?:BYTE|SHORT|LONG|QUAD|SQUAD)\b")
SCRIPT_SOURCE = "the linker script"
# An object's code section is padded to its alignment, 16 bytes at most here.
ALIGNMENT_SLACK = 16
IMAGE_BASE = re.compile(r"^\s+0x[0-9a-f]+\s+__image_base__ = 0x([0-9a-f]+)")
CREF_FILE_COLUMN = 50
# Import symbols as the map shows them (one leading underscore fewer than
# the object files): _imp__Name@8 and the call thunk Name@8.
IMPORT_POINTER = re.compile(r"^_imp__(.+?)(?:@\d+)?$")
STDCALL_SUFFIX = re.compile(r"@\d+$")


@dataclass(frozen=True, order=True)
class Piece:
    rva: int
    size: int
    section: str  # input section name, e.g. .text or .text.unlikely
    source: str   # object file or archive(member)


@dataclass
class LinkMap:
    image_base: int = 0
    output_sections: dict = field(default_factory=dict)  # name -> (rva, size)
    pieces: list = field(default_factory=list)           # sorted by rva
    symbols: list = field(default_factory=list)          # (rva, name), sorted
    cref: dict = field(default_factory=dict)             # symbol -> [definer, users...]
    piece_starts: list = field(default_factory=list)     # rva of each piece, for bisect

    def piece_at(self, rva: int):
        index = bisect.bisect_right(self.piece_starts, rva) - 1
        if index >= 0 and rva < self.pieces[index].rva + self.pieces[index].size:
            return self.pieces[index]
        return None

    def is_data(self, rva: int) -> bool:
        """Whether rva lies in data the linker placed in a code section."""
        piece = self.piece_at(rva)
        return bool(piece) and (piece.source == SCRIPT_SOURCE or is_data_in_code(piece.section))

    def symbol_before(self, rva: int, piece):
        """The last global symbol at or before rva inside the same piece."""
        index = bisect.bisect_right(self.symbols, (rva, "\uffff")) - 1
        if index >= 0 and piece and self.symbols[index][0] >= piece.rva:
            return self.symbols[index]
        return None

    def import_users(self, function: str):
        """(import library member, [objects that use it]) for an imported
        function, from the cross-reference table; None when not listed."""
        for symbol, files in self.cref.items():
            match = IMPORT_POINTER.match(symbol)
            if not match or match.group(1) != function:
                continue
            member = files[0]
            users = list(files[1:])
            # Calls without dllimport go through the thunk the same member defines.
            thunk = STDCALL_SUFFIX.sub("", symbol[len("_imp__"):])
            for other, other_files in self.cref.items():
                if other_files[0] == member and STDCALL_SUFFIX.sub("", other) == thunk:
                    users += other_files[1:]
            return member, sorted(set(users) - {member})
        return None


def clean_path(path: str) -> str:
    """ld lists library paths like .../12-posix/../../../../lib/x.a(y.o)."""
    return os.path.normpath(path.strip())


def parse_memory_map(lines, link_map: LinkMap):
    pending = None  # (name, is output section) of a name ld wrapped onto its own line
    for line in lines:
        match = IMAGE_BASE.match(line)
        if match:
            link_map.image_base = int(match.group(1), 16)
            continue
        if pending:
            (name, output), pending = pending, None
            match = WRAPPED_REST.match(line)
            if match:
                add_section_line(link_map, name, int(match.group(1), 16), int(match.group(2), 16),
                                 match.group(3), output)
                continue
        match = OUTPUT_SECTION.match(line)
        if match:
            add_section_line(link_map, match.group(1), int(match.group(2), 16),
                             int(match.group(3), 16), None, output=True)
            continue
        match = INPUT_SECTION.match(line)
        if match:
            add_section_line(link_map, match.group(1), int(match.group(2), 16),
                             int(match.group(3), 16), match.group(4), output=False)
            continue
        match = WRAPPED_NAME.match(line)
        if match:
            pending = (match.group(2), not match.group(1))
            continue
        match = SCRIPT_DATA.match(line)
        if match:
            add_section_line(link_map, "", int(match.group(1), 16), int(match.group(2), 16),
                             SCRIPT_SOURCE, output=False)
            continue
        match = SYMBOL.match(line)
        if match and "=" not in match.group(2) and not match.group(2).startswith("0x"):
            link_map.symbols.append((int(match.group(1), 16), match.group(2).strip()))


def add_section_line(link_map, name, address, size, source, output):
    if output:
        link_map.output_sections.setdefault(name, (address, size))
    elif source and size:
        link_map.pieces.append(Piece(address, size, name, clean_path(source)))


def parse_cref(lines, link_map: LinkMap):
    symbol = None
    for line in lines:
        if not line.strip() or line.startswith("Symbol "):
            continue
        if line[0].isspace():
            if symbol:
                link_map.cref[symbol].append(clean_path(line))
            continue
        if len(line) > CREF_FILE_COLUMN and line[CREF_FILE_COLUMN - 1] == " " and line[CREF_FILE_COLUMN] != " ":
            symbol, source = line[:CREF_FILE_COLUMN].strip(), line[CREF_FILE_COLUMN:]
        else:
            symbol, _, source = line.rpartition(" ")
            symbol = symbol.strip()
        link_map.cref[symbol] = [clean_path(source)]


def to_rvas(link_map: LinkMap):
    base = link_map.image_base
    link_map.output_sections = {name: (address - base, size)
                                for name, (address, size) in link_map.output_sections.items() if address >= base}
    link_map.pieces = sorted(Piece(piece.rva - base, piece.size, piece.section, piece.source)
                             for piece in link_map.pieces if piece.rva >= base)
    link_map.symbols = sorted((address - base, name) for address, name in link_map.symbols if address >= base)
    link_map.piece_starts = [piece.rva for piece in link_map.pieces]


def parse_link_map(text: str) -> LinkMap:
    link_map = LinkMap()
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("Linker script and memory map")), len(lines))
    cref = next((i for i, line in enumerate(lines) if line.startswith("Cross Reference Table")), len(lines))
    parse_memory_map(lines[start + 1:cref], link_map)
    parse_cref(lines[cref + 1:], link_map)
    to_rvas(link_map)
    return link_map


def mismatch(link_map: LinkMap, image) -> str:
    """Why the map does not describe this image, or "" when it does: every
    section of the image must start at the same RVA as in the map, with a size
    the map's covers within a page, and, when the image keeps its symbol
    table, every piece of code it names must be a piece of the map, equal in
    size but for alignment padding."""
    if not link_map.output_sections:
        return "it lists no sections"
    for section in image.sections:
        listed = link_map.output_sections.get(section.name)
        if listed is None or section.name.startswith(".debug"):
            continue
        rva = section.vma - image.image_base
        if listed[0] != rva or not (section.size <= listed[1] < section.size + 0x1000):
            return f"its {section.name} lies at RVA 0x{listed[0]:x} size 0x{listed[1]:x}, the image's at 0x{rva:x} size 0x{section.size:x}"
    for contribution in image.symbols.contributions:
        if not is_code(contribution.section):
            continue
        piece = link_map.piece_at(contribution.rva)
        if piece is None or piece.rva != contribution.rva or not (
                contribution.size <= piece.size < contribution.size + ALIGNMENT_SLACK):
            return (f"the image has {contribution.size} bytes of {contribution.section} at RVA 0x{contribution.rva:x}, "
                    "the map no such piece")
    return ""
