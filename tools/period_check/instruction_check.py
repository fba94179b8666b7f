"""Every instruction in the image's executable sections must be one a Pentium
without MMX runs. Code a program picks at run time after asking CPUID counts
as well: this looks at all of it."""

from disassembly import instructions
from instruction_rules import pentium_lacks


def instruction_findings(image_path, attribution):
    """(number of instructions checked, bytes of data skipped, one finding
    text per instruction a Pentium lacks). Data the link map shows inside a
    code section is not code and is skipped."""
    count = 0
    skipped = 0
    findings = []
    for instruction in instructions(image_path):
        if attribution.is_data(instruction):
            skipped += len(instruction.code)
            continue
        count += 1
        reason = pentium_lacks(instruction.code)
        if reason:
            findings.append(f"{instruction.text or instruction.code.hex(' ')} at 0x{instruction.address:x}: "
                            f"{reason}; {attribution.of_instruction(instruction)}")
    return count, skipped, findings
