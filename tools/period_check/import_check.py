"""Every imported function must be one a fresh Windows 95 and NT 4.0 export:
the loader refuses an image with any import its system lacks, whether the
code ever calls it or not."""


def import_findings(image, table, attribution) -> list:
    findings = []
    for item in image.imports:
        row = table.lookup(item.dll, item.function)
        if row is None:
            why = "not in the table" if table.knows_dll(item.dll) else "not in the table (nor is its DLL)"
        elif row.lacking_floors():
            lacking = row.lacking_floors()
            why = f"{' and '.join(lacking)} lack{'s' if len(lacking) == 1 else ''} it ({row.history()})"
        else:
            continue
        where = attribution.of_import(item.function)
        findings.append(f"imports {item.function} ({item.dll}): {why}" + (f"; {where}" if where else ""))
    return findings


def import_summary(image) -> str:
    dlls = len({item.dll.upper() for item in image.imports})
    return f"{len(image.imports)} import{'' if len(image.imports) == 1 else 's'} from {dlls} DLL{'' if dlls == 1 else 's'}"
