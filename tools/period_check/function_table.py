"""The table of Windows functions an image may import, with the first release
of each Windows line that had them (windows_functions.tsv beside this file).

One row a line, tab-separated: DLL, function, first Windows 9x release,
first NT release, and an optional note. A function imported by ordinal is
written `#N`. Blank lines and lines starting with `#` are ignored.
"""

from dataclasses import dataclass
from pathlib import Path

DEFAULT_TABLE = Path(__file__).with_name("windows_functions.tsv")

# Releases in order; "none" means the line never had the function.
WIN9X_RELEASES = ["95", "98", "ME"]
NT_RELEASES = ["3.1", "3.5", "3.51", "4.0", "2000", "XP", "2003", "Vista", "7", "8", "8.1", "10"]
NEVER = "none"

# The floor: what a fresh Windows 95 and NT 4.0 have.
WIN9X_FLOOR = "95"
NT_FLOOR = "4.0"


class TableError(Exception):
    """The table file is missing or has a line that is not a valid row."""


@dataclass(frozen=True)
class Row:
    dll: str       # upper case, e.g. KERNEL32.DLL
    function: str  # export name, or #N for an ordinal
    win9x: str     # one of WIN9X_RELEASES or NEVER
    nt: str        # one of NT_RELEASES or NEVER
    note: str

    def lacking_floors(self) -> list:
        """The floor systems without the function, e.g. ["Windows 95"]."""
        lacking = []
        if self.win9x != WIN9X_FLOOR:
            lacking.append(f"Windows {WIN9X_FLOOR}")
        if self.nt == NEVER or NT_RELEASES.index(self.nt) > NT_RELEASES.index(NT_FLOOR):
            lacking.append(nt_release_name(NT_FLOOR))
        return lacking

    def history(self) -> str:
        """When each line got the function, e.g. "Windows 9x: 98; NT line: NT 4.0"."""
        win9x = "never" if self.win9x == NEVER else self.win9x
        nt = "never" if self.nt == NEVER else nt_release_name(self.nt)
        return f"Windows 9x: {win9x}; NT line: {nt}"


def nt_release_name(release: str) -> str:
    """NT releases up to 4.0 went by number, later ones by name."""
    if release in NT_RELEASES[:NT_RELEASES.index("4.0") + 1]:
        return f"NT {release}"
    return f"Windows {release}"


def dll_key(dll: str) -> str:
    """DLL names compare case-insensitively."""
    return dll.upper()


class FunctionTable:
    def __init__(self, rows):
        self._rows = {}
        for row in rows:
            self._rows[(row.dll, row.function)] = row
        self._dlls = {row.dll for row in rows}

    def lookup(self, dll: str, function: str):
        return self._rows.get((dll_key(dll), function))

    def knows_dll(self, dll: str) -> bool:
        return dll_key(dll) in self._dlls


def parse_row(fields, where: str) -> Row:
    if len(fields) not in (4, 5):
        raise TableError(f"{where}: expected 4 or 5 tab-separated columns, found {len(fields)}")
    dll, function, win9x, nt = (field.strip() for field in fields[:4])
    note = fields[4].strip() if len(fields) == 5 else ""
    if not dll or not function:
        raise TableError(f"{where}: empty DLL or function name")
    if win9x not in WIN9X_RELEASES + [NEVER]:
        raise TableError(f"{where}: Windows 9x release {win9x!r} is not one of {', '.join(WIN9X_RELEASES + [NEVER])}")
    if nt not in NT_RELEASES + [NEVER]:
        raise TableError(f"{where}: NT release {nt!r} is not one of {', '.join(NT_RELEASES + [NEVER])}")
    if win9x == NEVER and nt == NEVER:
        raise TableError(f"{where}: a function that no Windows had does not belong in the table")
    return Row(dll_key(dll), function, win9x, nt, note)


def load_table(path: Path = DEFAULT_TABLE) -> FunctionTable:
    try:
        text = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        raise TableError(f"{path}: cannot read the table: {error}") from error
    rows = []
    seen = {}
    for number, line in enumerate(text.splitlines(), start=1):
        if not line.strip() or line.startswith("#"):
            continue
        where = f"{path}:{number}"
        row = parse_row(line.split("\t"), where)
        key = (row.dll, row.function)
        if key in seen:
            raise TableError(f"{where}: {row.dll} {row.function} is already on line {seen[key]}")
        seen[key] = number
        rows.append(row)
    return FunctionTable(rows)
