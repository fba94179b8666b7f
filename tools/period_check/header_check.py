"""The PE header fields that decide whether Windows 95 and NT 4.0 load an image
at all."""

# Windows 95 and NT 4.0 refuse an image that asks for a later system or
# subsystem version; a lower subsystem version loads, but Windows 95 then
# treats a window program as one written for Windows 3.x. The deliverables
# say exactly 4.0 in both.
REQUIRED_VERSION = (4, 0)
VERSION_FIELDS = [
    ("OS version", "MajorOSystemVersion", "MinorOSystemVersion"),
    ("subsystem version", "MajorSubsystemVersion", "MinorSubsystemVersion"),
]


def header_problems(image) -> list:
    """What in the header keeps the image off Windows 95 / NT 4.0, one text each."""
    if image.file_format != "pei-i386":
        return [f"not an i386 PE image (objdump reads it as {image.file_format or 'unknown'})"]
    problems = []
    if image.header.get("Magic") != "010b":
        problems.append(f"optional header magic {image.header.get('Magic', 'missing')}, not PE32 (010b)")
    for label, major_field, minor_field in VERSION_FIELDS:
        version = image.version(major_field, minor_field)
        if version is None:
            problems.append(f"{label} missing from the header")
        elif version != REQUIRED_VERSION:
            problems.append(f"{label} {version[0]}.{version[1]}: Windows 95 and NT 4.0 need "
                            f"{REQUIRED_VERSION[0]}.{REQUIRED_VERSION[1]}")
    return problems


def header_summary(image) -> str:
    os_version = image.version("MajorOSystemVersion", "MinorOSystemVersion")
    subsystem = image.version("MajorSubsystemVersion", "MinorSubsystemVersion")
    return f"i386, OS {os_version[0]}.{os_version[1]}, subsystem {subsystem[0]}.{subsystem[1]}"
