#!/usr/bin/env python3
"""Tests of period_check on tiny i686 images built here with mingw-w64, each
showing one fault (or none), linked without the C runtime so that nothing
but the fixture's own code and imports is in them.

Run: python3 tools/period_check/tests/test_period_check.py
"""

import shutil
import subprocess
import sys
import unittest
from pathlib import Path

TOOL_DIR = Path(__file__).resolve().parent.parent
PERIOD_CHECK = TOOL_DIR / "period_check.py"
SCRATCH = TOOL_DIR.parent.parent / "build" / "period-check-test"
GCC = "i686-w64-mingw32-gcc"
DLLTOOL = "i686-w64-mingw32-dlltool"

ENTRY = """
__declspec(dllimport) unsigned long __stdcall GetTickCount(void);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);
void fixture_code(void);
void start(void) { fixture_code(); ExitProcess(GetTickCount() & 1); }
"""

# Instructions every Pentium has, beside ud2, which faults there as it
# should; none of them may be flagged.
PENTIUM_CODE = """
void fixture_code(void) {
  __asm__ volatile("cpuid; rdtsc; cmpxchg8b (%esi); bswap %eax; lock cmpxchg %ecx, (%esi);"
                   "xadd %eax, (%esi); bsf %eax, %ecx; pause; fld1; fcomp %st(1); fnstsw %ax; ud2");
}
"""

# Bytes that decode as instructions a Pentium lacks, placed where mingw's
# linker script puts data into .text: they are data and must not be flagged.
DATA_IN_TEXT = """
__attribute__((section(".ctors"), used)) static const unsigned char ctor_bytes[4] = {0x0f, 0x44, 0xc2, 0x90};
__attribute__((section(".gcc_except_table"), used)) static const unsigned char table_bytes[8] =
    {0x0f, 0x28, 0xc1, 0x0f, 0x1f, 0x44, 0x00, 0x00};
"""

IMPORTS = """
__declspec(dllimport) unsigned long long __stdcall GetTickCount64(void);
__declspec(dllimport) void __stdcall NotAFunctionOfWindows(void);
__declspec(dllimport) void *malloc(unsigned size);
void *volatile kept;
void fixture_code(void) { NotAFunctionOfWindows(); kept = malloc((unsigned)GetTickCount64()); }
"""

# Import libraries of our own: a KERNEL32 function that no Windows has, and
# COMCTL32's InitCommonControls imported by its ordinal, 17.
DEF_FILES = {
    "notwindows": "LIBRARY KERNEL32.DLL\nEXPORTS\nNotAFunctionOfWindows@0\n",
    "comctl_ordinal": "LIBRARY COMCTL32.DLL\nEXPORTS\nInitCommonControls@0 @17 NONAME\n",
}
ORDINAL_IMPORT = """
__declspec(dllimport) void __stdcall InitCommonControls(void);
void use_ordinal(void) { InitCommonControls(); }
"""

# One instruction a Pentium lacks per case: (case, asm, what the finding shows).
INSTRUCTION_CASES = [
    ("cmov", "cmovne %edx, %eax", "cmovne"),
    ("fcomi", "fcomi %st(1), %st", "fcomi"),
    ("fcmov", "fcmovb %st(1), %st", "fcmovb"),
    ("long_nop", ".byte 0x0f, 0x1f, 0x44, 0x00, 0x00", "0F 1F"),
    ("sse", "movaps %xmm0, %xmm1", "movaps"),
    ("mmx_without_registers", "emms", "emms"),
    ("tzcnt", ".byte 0xf3, 0x0f, 0xbc, 0xc0", "tzcnt"),
    ("sysenter", "sysenter", "sysenter"),
]

# Header fields Windows 95 / NT 4.0 refuse: (case, link options, finding text).
HEADER_CASES = [
    ("subsystem_6", ["-Wl,--major-subsystem-version,6"], "subsystem version 6.0"),
    ("os_5_1", ["-Wl,--major-os-version,5", "-Wl,--minor-os-version,1"], "OS version 5.1"),
]


def run(command):
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed:\n{done.stdout}{done.stderr}")


def write(path: Path, text: str) -> Path:
    path.write_text(text, encoding="utf-8")
    return path


def build_image(name, sources, link_options=(), with_map=True, libraries=()):
    """Compiles each (object name, C source) and links an .exe named `name`
    from them with ENTRY; NAME.map beside it unless with_map is False."""
    folder = SCRATCH / name
    folder.mkdir()
    objects = []
    for object_name, text in [("entry", ENTRY), *sources]:
        source = write(folder / f"{object_name}.c", text)
        objects.append(folder / f"{object_name}.o")
        run([GCC, "-O1", "-march=pentium", "-c", source, "-o", objects[-1]])
    image = folder / f"{name}.exe"
    options = [f"-Wl,-Map={folder / (name + '.map')},--cref"] if with_map else []
    run([GCC, "-nostdlib", "-nostartfiles", "-e", "_start", *objects, "-o", image, *options,
         *link_options, f"-L{SCRATCH}", *libraries, "-lkernel32"])
    return image


def period_check(*arguments):
    done = subprocess.run([sys.executable, str(PERIOD_CHECK), *map(str, arguments)],
                          capture_output=True, text=True, check=False)
    return done.returncode, done.stdout + done.stderr


class PeriodCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        SCRATCH.mkdir(parents=True)
        for name, text in DEF_FILES.items():
            run([DLLTOOL, "-k", "-d", write(SCRATCH / f"{name}.def", text), "-l", SCRATCH / f"lib{name}.a"])
        cls.clean = build_image("clean", [("pentium_code", PENTIUM_CODE), ("data_in_text", DATA_IN_TEXT),
                                          ("ordinal_import", ORDINAL_IMPORT)], libraries=["-lcomctl_ordinal"])
        cls.clean_without_map = build_image("clean_without_map", [("pentium_code", PENTIUM_CODE),
                                                                  ("data_in_text", DATA_IN_TEXT)], with_map=False)
        cls.imports = build_image("imports", [("imports_fixture", IMPORTS)],
                                  libraries=["-lnotwindows", "-lmsvcrt"])
        cls.instructions = {
            case: build_image(f"uses_{case}", [(f"uses_{case}", f'void fixture_code(void) {{ __asm__ volatile("{asm}"); }}\n')])
            for case, asm, _ in INSTRUCTION_CASES}
        cls.headers = {case: build_image(case, [("pentium_code", PENTIUM_CODE)], link_options=options)
                       for case, options, _ in HEADER_CASES}

    def test_clean_images_pass_and_say_what_was_checked(self):
        for image in (self.clean, self.clean_without_map):
            with self.subTest(image=image.name):
                status, output = period_check(image)
                self.assertEqual(status, 0, output)
                self.assertIn(f"{image.name}: passes: i386, OS 4.0, subsystem 4.0;", output)
                self.assertRegex(output, r"\d+ imports from \d+ DLLs?, all in Windows 95 and NT 4.0; \d+ instructions, all on a Pentium")
                self.assertRegex(output, r"\(\d+ bytes of data in code sections skipped\)")

    def test_imports_a_fresh_windows_95_or_nt_4_lacks_fail(self):
        status, output = period_check(self.imports)
        self.assertEqual(status, 1, output)
        expected = [
            "imports.exe: imports GetTickCount64 (KERNEL32.dll): Windows 95 and NT 4.0 lack it "
            "(Windows 9x: never; NT line: Windows Vista); used by ",
            "imports.exe: imports NotAFunctionOfWindows (KERNEL32.DLL): not in the table; used by ",
            "imports.exe: imports malloc (msvcrt.dll): not in the table (nor is its DLL); used by ",
        ]
        for line in expected:
            with self.subTest(line=line):
                finding = next((found for found in output.splitlines() if found.startswith(line)), None)
                self.assertIsNotNone(finding, output)
                self.assertIn("imports_fixture.o", finding)
        self.assertIn("imports.exe: FAILS: 0 header fields, 3 of 5 imports", output)

    def test_each_instruction_a_pentium_lacks_is_named_with_its_object(self):
        for case, _, shown in INSTRUCTION_CASES:
            with self.subTest(case=case):
                status, output = period_check(self.instructions[case])
                self.assertEqual(status, 1, output)
                findings = [line for line in output.splitlines() if " at 0x" in line]
                self.assertEqual(len(findings), 1, output)
                self.assertRegex(findings[0], rf"^uses_{case}\.exe: .*at 0x[0-9a-f]+: ")
                self.assertIn(shown, findings[0])
                self.assertRegex(findings[0], rf"in \S*uses_{case}\.o at fixture_code\+0x[0-9a-f]+$")

    def test_header_versions_later_than_4_0_fail(self):
        for case, _, shown in HEADER_CASES:
            with self.subTest(case=case):
                status, output = period_check(self.headers[case])
                self.assertEqual(status, 1, output)
                self.assertIn(f"{case}.exe: {shown}: Windows 95 and NT 4.0 need 4.0", output)

    def test_without_a_matching_map_the_place_is_section_and_offset(self):
        copies = SCRATCH / "map_cases"
        copies.mkdir(exist_ok=True)
        cases = [("no_map", None, None),
                 ("wrong_map", self.imports.with_suffix(".map").read_text(), "map wrong_map.map not used"),
                 ("garbage_map", "\x00 not a map\n.text 0xzz\nCross Reference Table\n  orphan\n",
                  "map garbage_map.map not used, it is not this image's: it lists no sections")]
        for name, map_text, note in cases:
            with self.subTest(case=name):
                image = shutil.copy(self.instructions["cmov"], copies / f"{name}.exe")
                if map_text is not None:
                    write(copies / f"{name}.map", map_text)
                status, output = period_check(image)
                self.assertEqual(status, 1, output)
                self.assertRegex(output, r"cmovne %edx,%eax at 0x[0-9a-f]+: .*; in \.text\+0x[0-9a-f]+ at fixture_code\+0x")
                if note:
                    self.assertIn(note, output)

    def test_several_images_fail_when_one_does(self):
        status, output = period_check(self.clean, self.instructions["cmov"])
        self.assertEqual(status, 1, output)
        self.assertIn("clean.exe: passes", output)
        self.assertIn("period_check: 1 of 2 images fail", output)

    def test_what_is_not_an_image_fails_without_a_crash(self):
        not_pe = write(SCRATCH / "notes.dll", "not a Windows image\n")
        object_file = SCRATCH / "uses_cmov" / "uses_cmov.o"
        cases = [(not_pe, "cannot be read"), (SCRATCH / "missing.dll", "cannot be read: no such file"),
                 (SCRATCH / "uses_cmov", "cannot be read: a folder"), (object_file, "not an i386 PE image")]
        for path, shown in cases:
            with self.subTest(path=path.name):
                status, output = period_check(path)
                self.assertEqual(status, 1, output)
                self.assertIn(f"{path.name}: {shown}", output)
                self.assertNotIn("Traceback", output)

    def test_usage_and_table_errors_exit_2(self):
        bad_table = write(SCRATCH / "bad.tsv", "KERNEL32.DLL\tGetTickCount\t95\t3.1\nKERNEL32.DLL\tSleep\t96\t3.1\n")
        duplicate_table = write(SCRATCH / "duplicate.tsv", "USER32.DLL\tGetDC\t95\t3.1\nuser32.dll\tGetDC\t95\t3.1\n")
        cases = [
            ([], "no image given"),
            (["--frobnicate", self.clean], "unknown option --frobnicate"),
            (["--table"], "--table needs a file"),
            (["--table", bad_table, self.clean], "bad.tsv:2: Windows 9x release '96'"),
            (["--table", duplicate_table, self.clean], "duplicate.tsv:2: USER32.DLL GetDC is already on line 1"),
            (["--table", SCRATCH / "missing.tsv", self.clean], "cannot read the table"),
        ]
        for arguments, shown in cases:
            with self.subTest(arguments=arguments):
                status, output = period_check(*arguments)
                self.assertEqual(status, 2, output)
                self.assertIn(shown, output)
        status, output = period_check("--help")
        self.assertEqual(status, 0, output)
        self.assertIn("Exit status", output)


if __name__ == "__main__":
    unittest.main()
