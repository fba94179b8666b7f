"""What `objdump -h -p -t` tells of a PE image: its format, the header fields
the Windows loader checks, its sections, its imports and its symbol table."""

import re
from dataclasses import dataclass, field

from objdump_tool import run_objdump
from symbol_table import SymbolTable, parse_symbol_table


@dataclass(frozen=True)
class Section:
    name: str
    vma: int
    size: int


@dataclass(frozen=True)
class Import:
    dll: str
    function: str  # export name, or #N when imported by ordinal


@dataclass
class PeImage:
    file_format: str = ""
    header: dict = field(default_factory=dict)  # objdump's field name -> text
    sections: list = field(default_factory=list)
    imports: list = field(default_factory=list)
    symbols: SymbolTable = field(default_factory=SymbolTable)  # empty when stripped

    @property
    def image_base(self) -> int:
        return int(self.header.get("ImageBase", "0"), 16)

    def version(self, major_field: str, minor_field: str):
        """A header version pair, or None when objdump did not show it."""
        try:
            return int(self.header[major_field]), int(self.header[minor_field])
        except (KeyError, ValueError):
            return None

    def section_at(self, address: int):
        for section in self.sections:
            if section.vma <= address < section.vma + section.size:
                return section
        return None


FORMAT_LINE = re.compile(r"file format (\S+)")
HEADER_FIELD = re.compile(r"^([A-Za-z][A-Za-z0-9]*)\s+(\S+)")
SECTION_LINE = re.compile(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+[0-9a-f]+\s+2\*\*\d+")
DLL_LINE = re.compile(r"^\tDLL Name: (.+)$")
# "\t<thunk>\t <hint>  <name>"; an ordinal import shows "<none>" as its name
# and the ordinal where the hint would be.
IMPORT_LINE = re.compile(r"^\t([0-9a-f]+)\t\s*(\d+)\s+(\S+)")


def parse_image(text: str) -> PeImage:
    image = PeImage()
    in_imports = False
    dll = None
    for line in text.splitlines():
        if not image.file_format:
            match = FORMAT_LINE.search(line)
            if match:
                image.file_format = match.group(1)
                continue
        if line.startswith("The Import Tables"):
            in_imports = True
            continue
        if in_imports:
            if line and not line[0].isspace():
                in_imports = False
            else:
                match = DLL_LINE.match(line)
                if match:
                    dll = match.group(1).strip()
                    continue
                match = IMPORT_LINE.match(line)
                if match and dll:
                    name = match.group(3)
                    if name == "<none>":
                        name = f"#{int(match.group(2))}"
                    image.imports.append(Import(dll, name))
                continue
        match = SECTION_LINE.match(line)
        if match:
            image.sections.append(Section(match.group(1), int(match.group(3), 16), int(match.group(2), 16)))
            continue
        match = HEADER_FIELD.match(line)
        if match and match.group(1) not in image.header:
            image.header[match.group(1)] = match.group(2)
    return image


def read_image(path) -> PeImage:
    text = run_objdump(path, "-h", "-p", "-t")
    headers, _, symbols = text.partition("\nSYMBOL TABLE:\n")
    image = parse_image(headers)
    image.symbols = parse_symbol_table(symbols, image.sections, image.image_base)
    return image
