"""Which instructions a Pentium (P5, i586, without MMX) lacks, told from their
opcode bytes.

The one-byte opcode map of 32-bit code was complete with the 486, so what a
Pentium lacks lies in the 0F (two-byte) map, in the x87 escapes D8-DF and in
the VEX/EVEX/XOP prefixes. For the 0F map the rule lists what the Pentium
has and flags the rest, so instructions added after these rules were written
are flagged too. Mnemonics are only used in messages: the assembler's
multi-byte NOP (0F 1F) prints as plain "nop" with an operand.
"""

LEGACY_PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}

# Two-byte opcodes (after 0F) that every Pentium runs, beside the groups
# decided by their ModRM byte in two_byte_rule.
PENTIUM_TWO_BYTE = (
    {0x02, 0x03, 0x06, 0x08, 0x09}          # lar, lsl, clts, invd, wbinvd
    | {0x20, 0x21, 0x22, 0x23}              # mov to and from control and debug registers
    | {0x30, 0x31, 0x32}                    # wrmsr, rdtsc, rdmsr (all new with the Pentium)
    | set(range(0x80, 0x90))                # jcc rel32
    | set(range(0x90, 0xA0))                # setcc
    | {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}  # push/pop fs, cpuid, bt, shld
    | {0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAF}  # push/pop gs, rsm, bts, shrd, imul
    | {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7}  # cmpxchg (486), lss, btr, lfs, lgs, movzx
    | {0xBB, 0xBC, 0xBD, 0xBE, 0xBF}        # btc, bsf, bsr, movsx
    | {0xC0, 0xC1}                          # xadd (486)
    | set(range(0xC8, 0xD0))                # bswap (486)
)

# ud2 (0F 0B), and ud1 (0F B9) and ud0 (0F FF) beside it, are allowed: these
# opcodes exist to raise the invalid-opcode fault, and a Pentium, which has
# no instruction there, raises exactly that fault. Compilers emit ud2 for
# __builtin_trap and unreachable code; it behaves the same on every x86.
DELIBERATELY_UNDEFINED = {0x0B, 0xB9, 0xFF}

# What a flagged two-byte opcode is, for the message.
TWO_BYTE_NAMES = [
    (range(0x40, 0x50), "cmov (Pentium Pro)"),
    (range(0x10, 0x18), "SSE"),
    (range(0x28, 0x30), "SSE"),
    (range(0x50, 0x80), "MMX/SSE"),
    (range(0xC2, 0xC7), "SSE"),
    (range(0xD0, 0x100), "MMX/SSE"),
    (range(0x38, 0x39), "SSSE3 or later"),
    (range(0x3A, 0x3B), "SSE4 or later"),
    (range(0x0D, 0x10), "3DNow! or prefetch (AMD)"),
    (range(0x05, 0x06), "syscall (AMD)"),
    (range(0x07, 0x08), "sysret (AMD)"),
    (range(0x33, 0x34), "rdpmc (Pentium Pro, Pentium MMX)"),
    (range(0x34, 0x36), "sysenter/sysexit (Pentium II)"),
    (range(0xAE, 0xAF), "fxsave/ldmxcsr/fence/clflush group (Pentium II and later)"),
    (range(0xB8, 0xB9), "popcnt (SSE4.2)"),
    (range(0x24, 0x28), "test register move (386/486 only)"),
]


def two_byte_name(opcode: int) -> str:
    for opcodes, name in TWO_BYTE_NAMES:
        if opcode in opcodes:
            return name
    return f"opcode 0F {opcode:02X}, not a Pentium instruction"


def modrm_fields(code: bytes, at: int):
    """(mod, reg) of the ModRM byte at `at`, or None when the bytes end there."""
    if at >= len(code):
        return None
    return code[at] >> 6, (code[at] >> 3) & 7


def two_byte_rule(code: bytes, at: int, mandatory_prefix):
    """Reason the 0F-map instruction whose second opcode byte is at `at` is
    beyond a Pentium, or None."""
    if at >= len(code):
        return None
    opcode = code[at]
    modrm = modrm_fields(code, at + 1)
    if opcode == 0x1E and mandatory_prefix == 0xF3 and at + 1 < len(code) and code[at + 1] in (0xFA, 0xFB):
        return "endbr (hint NOP space, a Pentium faults on it)"
    if opcode == 0x1F:
        return "multi-byte NOP 0F 1F (Pentium Pro)"
    if opcode == 0x18:
        return "prefetch (SSE)"
    if 0x19 <= opcode <= 0x1E:
        return "hint NOP 0F 19-1E (Pentium Pro)"
    # tzcnt and lzcnt are F3-prefixed bsf and bsr. A Pentium ignores the
    # prefix and runs bsf/bsr, which answer differently: lzcnt always, tzcnt
    # for a zero source and in the flags. Whether the code relies on the
    # difference cannot be told from the bytes, so both are flagged; built
    # with -mtune=pentium (or any tuning but "generic") the compiler writes
    # plain bsf for __builtin_ctz.
    if opcode in (0xBC, 0xBD) and mandatory_prefix == 0xF3:
        return ("tzcnt (BMI1; a Pentium runs it as bsf, which differs for a zero source)"
                if opcode == 0xBC else "lzcnt (a Pentium runs it as bsr, another result)")
    if opcode in PENTIUM_TWO_BYTE or opcode in DELIBERATELY_UNDEFINED:
        return None
    if modrm is not None:
        mod, reg = modrm
        if opcode == 0x00 and reg <= 5:          # sldt str lldt ltr verr verw
            return None
        if opcode == 0x01 and mod != 3 and reg != 5:  # sgdt sidt lgdt lidt smsw lmsw invlpg
            return None
        if opcode == 0x01 and mod == 3 and reg in (4, 6):  # smsw, lmsw with a register
            return None
        if opcode == 0xBA and reg >= 4:          # bt, bts, btr, btc with an immediate
            return None
        if opcode == 0xC7 and mod != 3 and reg == 1:  # cmpxchg8b (new with the Pentium)
            return None
    if opcode in (0x00, 0x01):
        return "system instruction added after the Pentium"
    if opcode == 0xC7:
        return "0F C7 group beyond cmpxchg8b (rdrand, rdseed, ...)"
    return two_byte_name(opcode)


def x87_rule(escape: int, code: bytes, at: int):
    """Reason the x87 instruction with escape byte D8-DF is beyond a Pentium."""
    modrm = modrm_fields(code, at)
    if modrm is None:
        return None
    mod, reg = modrm
    if mod == 3:
        if escape in (0xDA, 0xDB) and reg <= 3:
            return "fcmov (Pentium Pro)"
        if escape in (0xDB, 0xDF) and reg in (5, 6):
            return "fcomi/fucomi (Pentium Pro)"
        # ffreep: an undocumented alias on Intel's Pentium that compilers
        # only write when tuning for AMD; not relied on here.
        if escape == 0xDF and reg == 0:
            return "ffreep (undocumented before the Athlon)"
    elif escape in (0xDB, 0xDD, 0xDF) and reg == 1:
        return "fisttp (SSE3)"
    return None


def pentium_lacks(code: bytes):
    """Why a Pentium without MMX cannot run the instruction `code`, or None
    when it can. `code` is one instruction's bytes as objdump split them."""
    at = 0
    mandatory_prefix = None
    while at < len(code) and code[at] in LEGACY_PREFIXES:
        if code[at] in (0xF2, 0xF3):
            mandatory_prefix = code[at]
        at += 1
    if at >= len(code):
        return None
    opcode = code[at]
    if opcode == 0x0F:
        return two_byte_rule(code, at + 1, mandatory_prefix)
    if 0xD8 <= opcode <= 0xDF:
        return x87_rule(opcode, code, at + 1)
    # In 32-bit code C4/C5 (les/lds) and 62 (bound) with a register operand
    # (ModRM mod 3) are invalid, so those bytes start VEX and EVEX
    # instructions; 8F with a nonzero reg field (pop has /0 only) starts XOP.
    modrm = modrm_fields(code, at + 1)
    if modrm is not None:
        mod, reg = modrm
        if opcode in (0xC4, 0xC5) and mod == 3:
            return "VEX-encoded (AVX or later)"
        if opcode == 0x62 and mod == 3:
            return "EVEX-encoded (AVX-512)"
        if opcode == 0x8F and reg != 0:
            return "XOP-encoded (AMD)"
    return None
