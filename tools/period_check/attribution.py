"""Where a finding comes from: the object file and symbol, from the link map
the build writes beside the image, or else the section and offset."""

from pathlib import Path

from link_map import mismatch, parse_link_map
from linker_layout import is_data_in_code


def map_path_for(image_path: Path) -> Path:
    """NPLMR32.dll and PXM97.exe have their maps at NPLMR32.map, PXM97.map."""
    return image_path.with_suffix(".map")


class Attribution:
    def __init__(self, image, link_map=None):
        self.image = image
        self.link_map = link_map

    @classmethod
    def for_image(cls, image_path: Path, image):
        """The attribution for an image and a note on its map ("" when the
        map is used or there is none)."""
        path = map_path_for(image_path)
        if not path.is_file():
            return cls(image), ""
        try:
            link_map = parse_link_map(path.read_text(encoding="utf-8", errors="replace"))
        except OSError as error:
            return cls(image), f"map {path.name} not used: {error}"
        problem = mismatch(link_map, image)
        if problem:
            return cls(image), f"map {path.name} not used, it is not this image's: {problem}"
        return cls(image, link_map), ""

    def is_data(self, instruction) -> bool:
        """Whether the instruction is data the linker placed in a code section,
        by the map or by the image's own symbol table."""
        rva = instruction.address - self.image.image_base
        if self.link_map and self.link_map.is_data(rva):
            return True
        contribution = self.image.symbols.contribution_at(rva)
        return bool(contribution) and is_data_in_code(contribution.section)

    def of_instruction(self, instruction) -> str:
        rva = instruction.address - self.image.image_base
        piece = self.link_map.piece_at(rva) if self.link_map else None
        where = [f"in {piece.source}"] if piece else [self.section_offset(instruction.address)]
        symbol = self.symbol_of(instruction, rva, piece)
        if symbol:
            where.append(f"at {symbol}")
        return " ".join(where)

    def section_offset(self, address: int) -> str:
        section = self.image.section_at(address)
        if section is None:
            return f"at 0x{address:x}"
        return f"in {section.name}+0x{address - section.vma:x}"

    def symbol_of(self, instruction, rva: int, piece) -> str:
        # objdump names static functions too, so its label is preferred; a
        # section symbol like .text$_ZN...rdrandEPv still names the function
        # when nothing else does.
        label = instruction.label
        if label and not label.startswith("."):
            return f"{label}+0x{instruction.address - instruction.label_address:x}"
        symbol = self.link_map.symbol_before(rva, piece) if self.link_map else None
        if symbol:
            return f"{symbol[1]}+0x{rva - symbol[0]:x}"
        if label.startswith((".text$", ".text.")):
            return f"{label}+0x{instruction.address - instruction.label_address:x}"
        return ""

    def of_import(self, function: str) -> str:
        if not self.link_map:
            return ""
        found = self.link_map.import_users(function)
        if found is None:
            return "not in the map's cross-reference table"
        member, users = found
        if not users:
            return f"through {member}, no object listed as its user"
        return "used by " + ", ".join(users)
