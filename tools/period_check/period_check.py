#!/usr/bin/env python3
"""period_check: proves that Windows images load on Windows 95 and NT 4.0 and
run on a Pentium. See README.md beside this file."""

import sys
from pathlib import Path

from function_table import DEFAULT_TABLE, TableError, load_table
from image_check import check_image
from objdump_tool import ToolMissing

EXIT_PASS, EXIT_FAIL, EXIT_USAGE = 0, 1, 2

USAGE = "usage: period_check.py [--table FILE] IMAGE...\n"
HELP = USAGE + """
Checks each Windows image (.dll, .exe) for what keeps it off a fresh
Windows 95 or NT 4.0 or a Pentium without MMX:
  - the PE header: i386, PE32, OS version and subsystem version 4.0;
  - every import: listed in the table with Windows 95 and NT 4.0 (or earlier);
  - every instruction of the executable sections: one a Pentium has.
A finding names the image, the import or instruction (text and address)
and where it comes from: the object file and symbol when NAME.map, a GNU
ld map written with --cref, lies beside the image, else section and offset.

  --table FILE  the table of functions (default: windows_functions.tsv
                beside this script)

Exit status: 0 every image passes, 1 an image fails (or cannot be read),
2 usage, or the check cannot run (objdump or the table missing or broken).
"""


def parse_arguments(arguments):
    """(table path, image paths), or a usage problem as a string."""
    table = DEFAULT_TABLE
    images = []
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        if argument == "--table":
            if index + 1 >= len(arguments):
                return "--table needs a file"
            table = Path(arguments[index + 1])
            index += 2
            continue
        if argument == "--":
            images += arguments[index + 1:]
            break
        if argument.startswith("-") and argument != "-":
            return f"unknown option {argument}"
        images.append(argument)
        index += 1
    if not images:
        return "no image given"
    return table, [Path(image) for image in images]


def print_report(report, out):
    for note in report.notes:
        print(f"{report.name}: note: {note}", file=out)
    for finding in report.findings:
        print(f"{report.name}: {finding}", file=out)
    verdict = "passes" if report.passes else "FAILS"
    print(f"{report.name}: {verdict}: {report.summary}", file=out)


def main(arguments, out=sys.stdout, err=sys.stderr) -> int:
    if "--help" in arguments or "-h" in arguments:
        out.write(HELP)
        return EXIT_PASS
    parsed = parse_arguments(arguments)
    if isinstance(parsed, str):
        err.write(f"period_check: {parsed}\n{USAGE}")
        return EXIT_USAGE
    table_path, images = parsed
    try:
        table = load_table(table_path)
        reports = []
        for image in images:
            report = check_image(image, table)
            print_report(report, out)
            reports.append(report)
    except (TableError, ToolMissing) as error:
        err.write(f"period_check: {error}\n")
        return EXIT_USAGE
    failed = sum(1 for report in reports if not report.passes)
    if failed:
        print(f"period_check: {failed} of {len(reports)} images fail", file=out)
        return EXIT_FAIL
    print(f"period_check: {'the image passes' if len(reports) == 1 else f'all {len(reports)} images pass'}", file=out)
    return EXIT_PASS


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
