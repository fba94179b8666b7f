"""Checks one image: header, imports and instructions, and sums up the result."""

from dataclasses import dataclass, field
from pathlib import Path

from attribution import Attribution
from header_check import header_problems, header_summary
from import_check import import_findings, import_summary
from instruction_check import instruction_findings
from objdump_tool import UnreadableImage
from pe_image import read_image


def counted(number: int, thing: str) -> str:
    return f"{number} {thing}{'' if number == 1 else 's'}"


@dataclass
class ImageReport:
    name: str
    findings: list = field(default_factory=list)  # one text each
    notes: list = field(default_factory=list)     # said, but no failure
    summary: str = ""

    @property
    def passes(self) -> bool:
        return not self.findings


def check_image(path: Path, table) -> ImageReport:
    report = ImageReport(path.name)
    if not path.is_file():
        report.findings.append("cannot be read: " + ("a folder, not a file" if path.is_dir() else "no such file"))
        report.summary = "not checked"
        return report
    try:
        image = read_image(path)
        header = header_problems(image)
        if header and image.file_format != "pei-i386":
            report.findings += header
            report.summary = "not checked further"
            return report
        attribution, map_note = Attribution.for_image(path, image)
        if map_note:
            report.notes.append(map_note)
        imports = import_findings(image, table, attribution)
        instruction_count, data_skipped, instructions = instruction_findings(path, attribution)
    except UnreadableImage as error:
        report.findings.append(f"cannot be read: {error}")
        report.summary = "not checked"
        return report
    report.findings = header + imports + instructions
    skipped = f" ({data_skipped} bytes of data in code sections skipped)" if data_skipped else ""
    if report.passes:
        report.summary = (f"{header_summary(image)}; {import_summary(image)}, all in Windows 95 and NT 4.0; "
                          f"{counted(instruction_count, 'instruction')}, all on a Pentium{skipped}")
    else:
        report.summary = (f"{counted(len(header), 'header field')}, {len(imports)} of "
                          f"{counted(len(image.imports), 'import')}, {len(instructions)} of "
                          f"{counted(instruction_count, 'instruction')}{skipped}")
    return report
