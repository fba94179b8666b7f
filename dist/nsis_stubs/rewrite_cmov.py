#!/usr/bin/env python3
"""Rewrites every conditional move (cmovCC) in a 32-bit PE installer stub as a
branch and a plain move, so the stub runs on a Pentium, which lacks cmov.

    rewrite_cmov.py IN-STUB OUT-STUB

A cmov is one byte shorter than the branch and move that replace it, so the
code cannot grow in place: each cmov and its neighbours (a window of at
least 5 bytes that no branch enters except at its start) become a jump to a
trampoline at the end of the code section, which runs them (the cmov as
"jump over if not CC; mov") and jumps back. Relative branches in a window
are re-aimed; nothing else on i386 depends on where it runs. The stub has
no relocations (fixed image base), which the tool checks, so moved
absolute addresses stay right. Addresses that anything may jump to are
taken generously: every direct branch target and every 32-bit value in the
file that points into the code. The trampolines fill the code section's
tail, growing its raw size up to the next section's address; later
sections move down in the file, their addresses stay.

Instruction boundaries come from objdump; a branch target that is not an
instruction start means the linear disassembly went astray, and the tool
stops rather than guess. Exit status: 0 written, 1 cannot rewrite, 2 usage.
"""
import struct
import subprocess
import sys

OBJDUMP = "i686-w64-mingw32-objdump"
JUMP_LEN = 5  # jmp rel32
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF2, 0xF3}


class RewriteError(Exception):
    pass


class Insn:
    def __init__(self, addr, raw):
        self.addr = addr
        self.raw = raw

    @property
    def end(self):
        return self.addr + len(self.raw)

    def opcode(self):
        """Index of the first opcode byte (after prefixes) and the opcode."""
        i = 0
        while i < len(self.raw) and self.raw[i] in PREFIXES:
            i += 1
        return i, self.raw[i:]

    def is_cmov(self):
        i, op = self.opcode()
        return len(op) >= 2 and op[0] == 0x0F and 0x40 <= op[1] <= 0x4F

    def branch(self):
        """(kind, condition, target) for a relative branch, else None. Kind
        "fixed" is a branch the tool cannot move: loop, jecxz (no long form)
        and prefixed branches."""
        i, op = self.opcode()
        if op[0] in (0xEB, 0xE9, 0xE8) or 0x70 <= op[0] <= 0x7F or (
                op[0] == 0x0F and len(op) > 1 and 0x80 <= op[1] <= 0x8F):
            short = op[0] == 0xEB or 0x70 <= op[0] <= 0x7F
            rel = struct.unpack("<b" if short else "<i", self.raw[-(1 if short else 4):])[0]
            target = self.end + rel
            if i:
                return ("fixed", None, target)
            if op[0] == 0xE8:
                return ("call", None, target)
            if op[0] in (0xEB, 0xE9):
                return ("jmp", None, target)
            return ("jcc", op[0] - 0x70 if short else op[1] - 0x80, target)
        if 0xE0 <= op[0] <= 0xE3:
            return ("fixed", None, self.end + struct.unpack("<b", self.raw[-1:])[0])
        return None


class Pe:
    """The few fields of a PE32 image this tool reads and changes."""

    def __init__(self, data):
        self.data = bytearray(data)
        if self.data[:2] != b"MZ":
            raise RewriteError("not an MZ executable")
        self.pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[self.pe:self.pe + 4] != b"PE\0\0":
            raise RewriteError("no PE header")
        machine, self.nsections, _, _, _, opt_size, chars = struct.unpack_from(
            "<HHIIIHH", self.data, self.pe + 4)
        if machine != 0x14C:
            raise RewriteError("not an i386 image")
        if not chars & 0x0001:
            raise RewriteError("the image has relocations: moved code would need them updated")
        self.opt = self.pe + 24
        if struct.unpack_from("<H", self.data, self.opt)[0] != 0x10B:
            raise RewriteError("not a PE32 image")
        self.image_base = struct.unpack_from("<I", self.data, self.opt + 28)[0]
        self.file_align = struct.unpack_from("<I", self.data, self.opt + 36)[0]
        self.sections_at = self.opt + opt_size

    def section(self, i):
        off = self.sections_at + 40 * i
        name = self.data[off:off + 8].rstrip(b"\0").decode("ascii", "replace")
        vsize, rva, rsize, rptr = struct.unpack_from("<IIII", self.data, off + 8)
        return off, name, vsize, rva, rsize, rptr

    def find(self, name):
        for i in range(self.nsections):
            if self.section(i)[1] == name:
                return i
        raise RewriteError(f"no {name} section")


def disassemble(path):
    out = subprocess.run([OBJDUMP, "-d", "--insn-width=16", "-j", ".text", path],
                         check=True, capture_output=True, text=True).stdout
    insns = []
    for line in out.splitlines():
        parts = line.split("\t")
        if len(parts) < 3 or not parts[0].strip().endswith(":"):
            continue
        addr = int(parts[0].strip()[:-1], 16)
        raw = bytes(int(b, 16) for b in parts[1].split())
        insns.append(Insn(addr, raw))
    return insns


def entry_points(pe, insns, text_lo, text_hi):
    """Every address code may be entered at: direct branch targets, the entry
    point, and any 32-bit value in the file that points into the code."""
    targets = set()
    for insn in insns:
        b = insn.branch()
        if b:
            targets.add(b[2])
    entry_rva = struct.unpack_from("<I", pe.data, pe.opt + 16)[0]
    targets.add(pe.image_base + entry_rva)
    data = bytes(pe.data)
    for off in range(len(data) - 3):
        v = struct.unpack_from("<I", data, off)[0]
        if text_lo <= v < text_hi:
            targets.add(v)
    return targets


def choose_window(insns, i, covered, starts, direct_targets):
    """The shortest run of instructions holding insns[i], at least JUMP_LEN
    bytes long, that no branch enters except at its first instruction."""
    best = None
    for s in range(i, max(i - 8, -1), -1):
        if s in covered or (s < i and insns[s + 1].addr in starts):
            break
        e = s
        length = 0
        while e < len(insns) and (length < JUMP_LEN or e <= i):
            if e > s and (insns[e].addr in starts or e in covered):
                break
            length += len(insns[e].raw)
            e += 1
        if length < JUMP_LEN or e <= i:
            continue
        if any(insns[k].branch() and insns[k].branch()[0] == "fixed" for k in range(s, e)):
            continue
        # A window may not hold a direct branch target past its start even
        # when the linear decode put it mid-instruction.
        lo, hi = insns[s].addr, insns[e - 1].end
        if any(lo < t < hi for t in direct_targets):
            continue
        if best is None or length < best[2]:
            best = (s, e, length)
    if best is None:
        raise RewriteError(f"no room to move the cmov at {insns[i].addr:#x}")
    return best


def encode_window(insns, s, e, at):
    """The trampoline for insns[s:e], placed at address `at`."""
    code = bytearray()
    for insn in insns[s:e]:
        here = at + len(code)
        if insn.is_cmov():
            p, op = insn.opcode()
            cond = op[1] - 0x40
            mov = insn.raw[:p] + b"\x8B" + op[2:]
            code += bytes([0x70 + (cond ^ 1), len(mov)]) + mov
            continue
        b = insn.branch()
        if b is None:
            code += insn.raw
        elif b[0] == "call":
            code += b"\xE8" + struct.pack("<i", b[2] - (here + 5))
        elif b[0] == "jmp":
            code += b"\xE9" + struct.pack("<i", b[2] - (here + 5))
        else:
            code += bytes([0x0F, 0x80 + b[1]]) + struct.pack("<i", b[2] - (here + 6))
    back = at + len(code)
    code += b"\xE9" + struct.pack("<i", insns[e - 1].end - (back + 5))
    return code


def rewrite(in_path, out_path):
    pe = Pe(open(in_path, "rb").read())
    ti = pe.find(".text")
    t_off, _, vsize, rva, rsize, rptr = pe.section(ti)
    text_lo = pe.image_base + rva
    next_rva = min(pe.section(k)[3] for k in range(pe.nsections) if pe.section(k)[3] > rva)
    insns = disassemble(in_path)
    if not insns:
        raise RewriteError("objdump found no code")
    starts = {insn.addr for insn in insns}
    direct = {insn.branch()[2] for insn in insns if insn.branch()}
    stray = sorted(t for t in direct if text_lo <= t < text_lo + vsize and t not in starts)
    if stray:
        raise RewriteError(f"branch target {stray[0]:#x} is not an instruction start: the decode is unsure")
    entries = entry_points(pe, insns, text_lo, text_lo + vsize)

    windows = []
    covered = set()
    for i, insn in enumerate(insns):
        if insn.is_cmov() and i not in covered:
            s, e, _ = choose_window(insns, i, covered, entries, direct)
            windows.append((s, e))
            covered.update(range(s, e))

    at = (text_lo + vsize + 15) & ~15
    tail = bytearray()
    for s, e in sorted(windows):
        tramp = encode_window(insns, s, e, at + len(tail))
        start, end = insns[s].addr, insns[e - 1].end
        patch = b"\xE9" + struct.pack("<i", at + len(tail) - (start + 5))
        patch += b"\x90" * (end - start - len(patch))
        off = rptr + start - text_lo
        pe.data[off:off + len(patch)] = patch
        tail += tramp
    new_vsize = at + len(tail) - text_lo
    if text_lo + new_vsize > pe.image_base + next_rva:
        raise RewriteError(f"the trampolines need {new_vsize - vsize} bytes; the code section has room up to {next_rva - rva - vsize}")

    # Grow the code section's raw data to hold the tail; later sections
    # move down in the file by the same number of bytes.
    new_rsize = -(-new_vsize // pe.file_align) * pe.file_align
    grow = max(0, new_rsize - rsize)
    body = pe.data[rptr:rptr + rsize] + bytes(grow)
    tail_off = at - text_lo
    body[tail_off:tail_off + len(tail)] = tail
    data = pe.data[:rptr] + body + pe.data[rptr + rsize:]
    struct.pack_into("<I", data, t_off + 8, new_vsize)
    struct.pack_into("<I", data, t_off + 16, rsize + grow)
    for k in range(pe.nsections):
        off, _, _, _, _, ptr = pe.section(k)
        if ptr > rptr:
            struct.pack_into("<I", data, off + 20, ptr + grow)
    size_of_code = struct.unpack_from("<I", data, pe.opt + 4)[0]
    struct.pack_into("<I", data, pe.opt + 4, size_of_code + grow)
    with open(out_path, "wb") as f:
        f.write(data)
    return len(windows), sum(1 for i in covered if insns[i].is_cmov()), len(tail)


def main(argv):
    if len(argv) != 3:
        print("usage: rewrite_cmov.py IN-STUB OUT-STUB", file=sys.stderr)
        return 2
    try:
        windows, cmovs, tail = rewrite(argv[1], argv[2])
    except (RewriteError, OSError, subprocess.CalledProcessError) as err:
        print(f"rewrite_cmov: {argv[1]}: {err}", file=sys.stderr)
        return 1
    print(f"rewrite_cmov: {argv[1]}: {cmovs} cmov in {windows} moved windows, {tail} bytes of trampolines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
