"""Checks one image: header, imports and instructions, and sums up the result."""

from dataclasses import dataclass, field
from pathlib import Path

from attribution import Attribution
from header_check import header_problems, header_summary
from import_check import import_findings, import_summary
from instruction_check import instruction_findings
from objdump_tool import UnreadableImage
from pe_image import read_image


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
        report.findings.append("cannot be read: no such file")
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
    if data_skipped:
        report.notes.append(f"{data_skipped} bytes of exception tables and constructor lists in code "
                            "sections not decoded")
    if report.passes:
        report.summary = (f"{header_summary(image)}; {import_summary(image)}, all in Windows 95 and NT 4.0; "
                          f"{instruction_count} instructions, all on a Pentium")
    else:
        report.summary = (f"{len(header)} header fields, {len(imports)} of {len(image.imports)} imports, "
                          f"{len(instructions)} of {instruction_count} instructions")
    return report
