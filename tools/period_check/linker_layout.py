"""What mingw-w64's default linker script puts where: besides code, .text
holds the constructor and destructor lists and the C++ exception tables."""

DATA_IN_CODE_PREFIXES = (".ctor", ".dtor", ".gcc_exc")


def is_data_in_code(input_section: str) -> bool:
    return input_section.startswith(DATA_IN_CODE_PREFIXES)


def is_code(input_section: str) -> bool:
    return input_section.startswith(".text")
