"""Every imported function must be one a fresh Windows 95 and NT 4.0 export:
the loader refuses an image with any import its system lacks, whether the
code ever calls it or not."""

from function_table import NT_FLOOR, WIN9X_FLOOR, nt_release_name


def import_findings(image, table, attribution) -> list:
    findings = []
    for item in image.imports:
        row = table.lookup(item.dll, item.function)
        if row is None:
            why = "not in the table" if table.knows_dll(item.dll) else "not in the table (nor is its DLL)"
        elif not row.meets_floor():
            why = f"{row.history()}, not in Windows {WIN9X_FLOOR} and {nt_release_name(NT_FLOOR)}"
        else:
            continue
        where = attribution.of_import(item.function)
        findings.append(f"imports {item.function} ({item.dll}): {why}" + (f"; {where}" if where else ""))
    return findings


def import_summary(image) -> str:
    dlls = {item.dll.upper() for item in image.imports}
    return f"{len(image.imports)} imports from {len(dlls)} DLLs"
