import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Set;

// Turns a class file that javac wrote for format 52 or older into format
// 45.3, the format the oldest browser runtimes read, or checks that a class
// file already is such a file:
//
//   java ClassRewriter.java IN.class OUT.class    rewrite
//   java ClassRewriter.java --check FILE.class    check only
//
// The rewrite is sound only for classes that use nothing newer than 45.3,
// so everything is checked and anything newer stops it with a message
// (exit status 1, nothing written): constant kinds after NameAndType,
// invokedynamic and unknown opcodes, ldc of a class, static or special
// calls through interface method references, access flags and attributes
// that came later. The one thing dropped is StackMapTable: it only speeds
// up the newer verifier, and a 45.3 file is verified by type inference.
// The constant pool is kept as it is, so no index inside the code moves
// (the dropped attribute's name stays behind as an unused text constant).
public final class ClassRewriter {
    static final int TargetMajor = 45;
    static final int TargetMinor = 3;
    static final int NewestInputMajor = 52;

    static final int ConstUtf8 = 1;
    static final int ConstInteger = 3;
    static final int ConstFloat = 4;
    static final int ConstLong = 5;
    static final int ConstDouble = 6;
    static final int ConstClass = 7;
    static final int ConstString = 8;
    static final int ConstFieldref = 9;
    static final int ConstMethodref = 10;
    static final int ConstInterfaceMethodref = 11;
    static final int ConstNameAndType = 12;

    // Access flags a 45.3 reader knows, per kind of declaration.
    static final int ClassFlags = 0x0001 | 0x0010 | 0x0020 | 0x0200 | 0x0400;
    static final int FieldFlags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0040 | 0x0080;
    static final int MethodFlags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0100 | 0x0400;

    static final Set<String> ClassAttributes = Set.of("SourceFile");
    static final Set<String> FieldAttributes = Set.of("ConstantValue");
    static final Set<String> MethodAttributes = Set.of("Code", "Exceptions");
    static final Set<String> CodeAttributes = Set.of("LineNumberTable", "LocalVariableTable");
    static final String DroppedCodeAttribute = "StackMapTable";

    static final class Rejected extends Exception {
        private static final long serialVersionUID = 1L;

        Rejected(String message) {
            super(message);
        }
    }

    // Big-endian reader over the input that rejects reads past its end.
    static final class Input {
        final byte[] bytes;
        int at;

        Input(byte[] data) {
            bytes = data;
        }

        void need(int n) throws Rejected {
            if (n < 0 || at + n > bytes.length) throw new Rejected("truncated at byte " + at);
        }

        int u1() throws Rejected {
            need(1);
            return bytes[at++] & 0xFF;
        }

        int u2() throws Rejected {
            return (u1() << 8) | u1();
        }

        int u4() throws Rejected {
            int high = u2();
            int low = u2();
            if (high >= 0x8000) throw new Rejected("length out of range at byte " + (at - 4));
            return (high << 16) | low;
        }

        int u4Signed() throws Rejected {
            return (u2() << 16) | u2();
        }

        byte[] take(int n) throws Rejected {
            need(n);
            byte[] part = java.util.Arrays.copyOfRange(bytes, at, at + n);
            at += n;
            return part;
        }
    }

    final boolean checkOnly;
    int[] tags;
    String[] utf8;

    ClassRewriter(boolean onlyCheck) {
        checkOnly = onlyCheck;
    }

    byte[] rewrite(byte[] classBytes) throws Rejected, IOException {
        Input in = new Input(classBytes);
        ByteArrayOutputStream buffer = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(buffer);

        if (in.u4Signed() != 0xCAFEBABE) throw new Rejected("not a class file");
        int minor = in.u2();
        int major = in.u2();
        if (checkOnly) {
            if (major != TargetMajor || minor != TargetMinor) {
                throw new Rejected("version " + major + "." + minor + ", not " + TargetMajor + "." + TargetMinor);
            }
        } else if (major < TargetMajor || major > NewestInputMajor) {
            throw new Rejected("version " + major + "." + minor + " is outside 45 to " + NewestInputMajor);
        }
        out.writeInt(0xCAFEBABE);
        out.writeShort(TargetMinor);
        out.writeShort(TargetMajor);

        copyConstantPool(in, out);

        int access = in.u2();
        checkFlags("class", access, ClassFlags);
        out.writeShort(access);
        out.writeShort(checkClassIndex(in.u2(), "this class"));
        int superIndex = in.u2();
        if (superIndex != 0) checkClassIndex(superIndex, "super class");
        out.writeShort(superIndex);
        int interfaces = in.u2();
        out.writeShort(interfaces);
        for (int i = 0; i < interfaces; i++) out.writeShort(checkClassIndex(in.u2(), "interface"));

        copyMembers(in, out, "field", FieldFlags, FieldAttributes);
        copyMembers(in, out, "method", MethodFlags, MethodAttributes);
        copyAttributes(in, out, "class", ClassAttributes);
        if (in.at != classBytes.length) throw new Rejected("bytes after the class end");
        out.flush();
        return buffer.toByteArray();
    }

    void copyConstantPool(Input in, DataOutputStream out) throws Rejected, IOException {
        int count = in.u2();
        out.writeShort(count);
        tags = new int[count];
        utf8 = new String[count];
        for (int i = 1; i < count; i++) {
            int tag = in.u1();
            tags[i] = tag;
            out.writeByte(tag);
            switch (tag) {
                case ConstUtf8: {
                    int length = in.u2();
                    byte[] text = in.take(length);
                    utf8[i] = new String(text, java.nio.charset.StandardCharsets.UTF_8);
                    out.writeShort(length);
                    out.write(text);
                    break;
                }
                case ConstInteger:
                case ConstFloat:
                case ConstFieldref:
                case ConstMethodref:
                case ConstInterfaceMethodref:
                case ConstNameAndType:
                    out.write(in.take(4));
                    break;
                case ConstLong:
                case ConstDouble:
                    out.write(in.take(8));
                    i++; // the entry takes two slots
                    if (i < count) tags[i] = -1;
                    break;
                case ConstClass:
                case ConstString:
                    out.write(in.take(2));
                    break;
                default:
                    throw new Rejected("constant " + i + " is of kind " + tag + ", newer than 45.3");
            }
        }
    }

    int checkClassIndex(int index, String what) throws Rejected {
        checkConstant(index, ConstClass, what);
        return index;
    }

    void checkConstant(int index, int tag, String what) throws Rejected {
        if (index <= 0 || index >= tags.length || tags[index] != tag) {
            throw new Rejected(what + " refers to constant " + index + ", which is not of kind " + tag);
        }
    }

    String utf8At(int index, String what) throws Rejected {
        checkConstant(index, ConstUtf8, what);
        return utf8[index];
    }

    static void checkFlags(String what, int flags, int known) throws Rejected {
        if ((flags & ~known) != 0) {
            throw new Rejected(what + " access flags 0x" + Integer.toHexString(flags) + " hold flags newer than 45.3");
        }
    }

    void copyMembers(Input in, DataOutputStream out, String kind, int knownFlags, Set<String> attributes)
            throws Rejected, IOException {
        int count = in.u2();
        out.writeShort(count);
        for (int i = 0; i < count; i++) {
            int access = in.u2();
            int nameIndex = in.u2();
            int descriptorIndex = in.u2();
            String name = utf8At(nameIndex, kind + " name");
            utf8At(descriptorIndex, kind + " descriptor");
            checkFlags(kind + " " + name, access, knownFlags);
            out.writeShort(access);
            out.writeShort(nameIndex);
            out.writeShort(descriptorIndex);
            copyAttributes(in, out, kind + " " + name, attributes);
        }
    }

    void copyAttributes(Input in, DataOutputStream out, String owner, Set<String> known)
            throws Rejected, IOException {
        int count = in.u2();
        ByteArrayOutputStream kept = new ByteArrayOutputStream();
        DataOutputStream keptOut = new DataOutputStream(kept);
        int keptCount = 0;
        for (int i = 0; i < count; i++) {
            int nameIndex = in.u2();
            String name = utf8At(nameIndex, "attribute name of " + owner);
            int length = in.u4();
            byte[] body = in.take(length);
            if (known == CodeAttributes && name.equals(DroppedCodeAttribute) && !checkOnly) continue;
            if (!known.contains(name)) throw new Rejected(owner + " has the attribute " + name + ", unknown to 45.3");
            if (name.equals("Code")) body = rewriteCode(body, owner);
            keptOut.writeShort(nameIndex);
            keptOut.writeInt(body.length);
            keptOut.write(body);
            keptCount++;
        }
        out.writeShort(keptCount);
        keptOut.flush();
        out.write(kept.toByteArray());
    }

    byte[] rewriteCode(byte[] code, String owner) throws Rejected, IOException {
        Input in = new Input(code);
        ByteArrayOutputStream buffer = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(buffer);
        out.writeShort(in.u2()); // max stack
        out.writeShort(in.u2()); // max locals
        int length = in.u4();
        if (length == 0 || length > 0xFFFF) throw new Rejected(owner + " has " + length + " bytes of code");
        byte[] instructions = in.take(length);
        checkInstructions(instructions, owner);
        out.writeInt(length);
        out.write(instructions);
        int handlers = in.u2();
        out.writeShort(handlers);
        for (int i = 0; i < handlers; i++) {
            out.write(in.take(6)); // start, end, handler
            int type = in.u2();
            if (type != 0) checkClassIndex(type, owner + " exception handler");
            out.writeShort(type);
        }
        copyAttributes(in, out, owner + " code", CodeAttributes);
        if (in.at != code.length) throw new Rejected(owner + " code attribute has bytes after its end");
        out.flush();
        return buffer.toByteArray();
    }

    // Walks every instruction: opcodes 45.3 does not know, and constant
    // operands of kinds those opcodes could not take then, are rejected.
    void checkInstructions(byte[] code, String owner) throws Rejected {
        Input in = new Input(code);
        while (in.at < code.length) {
            int offset = in.at;
            int op = in.u1();
            String where = owner + " at code offset " + offset;
            if (op == 0x12) { // ldc
                checkLoadable(in.u1(), where);
            } else if (op == 0x13) { // ldc_w
                checkLoadable(in.u2(), where);
            } else if (op == 0x14) { // ldc2_w
                int index = in.u2();
                if (index <= 0 || index >= tags.length || (tags[index] != ConstLong && tags[index] != ConstDouble)) {
                    throw new Rejected(where + ": ldc2_w of constant " + index);
                }
            } else if (op >= 0xB2 && op <= 0xB5) { // get/put static/field
                checkConstant(in.u2(), ConstFieldref, where);
            } else if (op >= 0xB6 && op <= 0xB8) { // invokevirtual, invokespecial, invokestatic
                checkConstant(in.u2(), ConstMethodref, where);
            } else if (op == 0xB9) { // invokeinterface
                checkConstant(in.u2(), ConstInterfaceMethodref, where);
                in.take(2);
            } else if (op == 0xBA) {
                throw new Rejected(where + ": invokedynamic is newer than 45.3");
            } else if (op == 0xBB || op == 0xBD || op == 0xC0 || op == 0xC1) { // new, anewarray, checkcast, instanceof
                checkClassIndex(in.u2(), where);
            } else if (op == 0xC5) { // multianewarray
                checkClassIndex(in.u2(), where);
                in.take(1);
            } else if (op == 0xAA) { // tableswitch
                in.take((4 - in.at % 4) % 4);
                in.take(4);
                int low = in.u4Signed();
                int high = in.u4Signed();
                if (high < low) throw new Rejected(where + ": tableswitch bounds");
                in.take(4 * (int) Math.min((long) high - low + 1, code.length));
            } else if (op == 0xAB) { // lookupswitch
                in.take((4 - in.at % 4) % 4);
                in.take(4);
                int pairs = in.u4Signed();
                if (pairs < 0 || pairs > code.length) throw new Rejected(where + ": lookupswitch pairs");
                in.take(8 * pairs);
            } else if (op == 0xC4) { // wide
                int widened = in.u1();
                in.take(widened == 0x84 ? 4 : 2);
            } else if (op > 0xC9) {
                throw new Rejected(where + ": opcode 0x" + Integer.toHexString(op) + " is unknown to 45.3");
            } else {
                in.take(operandBytes(op));
            }
        }
    }

    void checkLoadable(int index, String where) throws Rejected {
        if (index <= 0 || index >= tags.length
                || (tags[index] != ConstInteger && tags[index] != ConstFloat && tags[index] != ConstString)) {
            throw new Rejected(where + ": ldc of constant " + index + ", which 45.3 cannot load");
        }
    }

    // Operand bytes of the fixed-length opcodes not handled one by one.
    static int operandBytes(int op) {
        if (op == 0x10 || op == 0xA9 || op == 0xBC) return 1; // bipush, ret, newarray
        if (op >= 0x15 && op <= 0x19) return 1; // loads
        if (op >= 0x36 && op <= 0x3A) return 1; // stores
        if (op == 0x11 || op == 0x84) return 2; // sipush, iinc
        if (op >= 0x99 && op <= 0xA8) return 2; // branches, goto, jsr
        if (op == 0xC6 || op == 0xC7) return 2; // ifnull, ifnonnull
        if (op == 0xC8 || op == 0xC9) return 4; // goto_w, jsr_w
        return 0;
    }

    public static void main(String[] args) {
        boolean check = args.length == 2 && args[0].equals("--check");
        if (!check && args.length != 2) {
            System.err.println("usage: java ClassRewriter.java IN.class OUT.class | --check FILE.class");
            System.exit(2);
        }
        Path input = Paths.get(check ? args[1] : args[0]);
        try {
            byte[] rewritten = new ClassRewriter(check).rewrite(Files.readAllBytes(input));
            if (!check) Files.write(Paths.get(args[1]), rewritten);
        } catch (Rejected rejected) {
            System.err.println(input + ": " + rejected.getMessage());
            System.exit(1);
        } catch (IOException failed) {
            System.err.println(input + ": " + failed.getMessage());
            System.exit(1);
        }
    }
}
