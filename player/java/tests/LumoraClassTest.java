import java.io.DataInputStream;
import java.io.InputStream;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import netscape.javascript.JSObject;

// Runs the built Lumora class on the JDK, over our stand-ins for the
// browser's classes: java -cp TESTS:CLASS_DIR:STUBS LumoraClassTest GROUP
// with GROUP one of construct, natives, command, frames. It lives in
// Lumora's (unnamed) package and is loaded by the same class loader, so it
// may construct the package-private class and subclass it.
public class LumoraClassTest {
    static int failures;

    static void expect(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    // A page window that records the calls it receives.
    static final class RecordingWindow extends JSObject {
        int calls;
        String function;
        Object[] arguments;

        @Override
        public Object call(String methodName, Object[] args) {
            calls++;
            function = methodName;
            arguments = args;
            return "page result, which Lumora drops";
        }
    }

    // Stands in for the plug-in library: the natives the Java-bodied
    // methods call get bodies that record what they were asked.
    static final class Probe extends Lumora {
        final RecordingWindow window = new RecordingWindow();
        int current;
        int gotoCalls;
        int gotoFrame;

        @Override
        public JSObject getWindow() {
            return window;
        }

        @Override
        public int CurrentFrame() {
            return current;
        }

        @Override
        public void GotoFrame(int frame) {
            gotoCalls++;
            gotoFrame = frame;
        }
    }

    // The loaded class is the rewritten file, not javac's: format 45.3.
    static void construct() throws Exception {
        try (InputStream in = Lumora.class.getResourceAsStream("Lumora.class")) {
            DataInputStream data = new DataInputStream(in);
            expect(data.readInt() == 0xCAFEBABE, "class file magic");
            int minor = data.readUnsignedShort();
            int major = data.readUnsignedShort();
            expect(major == 45 && minor == 3, "loaded class has format " + major + "." + minor);
        }
        Lumora lumora = new Lumora();
        expect(lumora instanceof netscape.plugin.Plugin, "Lumora derives from Plugin");
        expect(!Modifier.isPublic(Lumora.class.getModifiers()), "Lumora has package access");
        // Read through reflection: javac would fold the constants in.
        Object[][] fields = {{"panModePixels", 0}, {"panModePercent", 1}};
        for (Object[] row : fields) {
            Field field = Lumora.class.getDeclaredField((String) row[0]);
            expect(field.getType() == int.class, row[0] + " is an int");
            expect(field.getInt(lumora) == (Integer) row[1], row[0] + " is " + field.getInt(lumora) + " after construction");
        }
    }

    // Natives have no Java body: on the JDK without the plug-in library
    // every one of them fails to link.
    static void natives() throws Exception {
        Object[][] natives = {
            {"IsPlaying", new Class<?>[] {}, new Object[] {}},
            {"Play", new Class<?>[] {}, new Object[] {}},
            {"StopPlay", new Class<?>[] {}, new Object[] {}},
            {"TotalFrames", new Class<?>[] {}, new Object[] {}},
            {"CurrentFrame", new Class<?>[] {}, new Object[] {}},
            {"GotoFrame", new Class<?>[] {int.class}, new Object[] {3}},
            {"PercentLoaded", new Class<?>[] {}, new Object[] {}},
            {"Pan", new Class<?>[] {int.class, int.class, int.class}, new Object[] {50, 0, 1}},
            {"Zoom", new Class<?>[] {int.class}, new Object[] {50}},
            {"SetZoomRect", new Class<?>[] {int.class, int.class, int.class, int.class}, new Object[] {0, 0, 100, 100}},
        };
        Lumora lumora = new Lumora();
        for (Object[] row : natives) {
            Method method = Lumora.class.getDeclaredMethod((String) row[0], (Class<?>[]) row[1]);
            expect(Modifier.isNative(method.getModifiers()), row[0] + " is native");
            Throwable thrown = null;
            try {
                method.invoke(lumora, (Object[]) row[2]);
            } catch (InvocationTargetException e) {
                thrown = e.getCause();
            }
            expect(thrown instanceof UnsatisfiedLinkError, row[0] + " ran without its library: " + thrown);
        }
    }

    // LMCommand hands the page function's name and the two strings to the
    // window's call, as an array of exactly those two objects.
    static void command() throws Exception {
        String[][] cases = {
            {"movie1_DoLMCommand", "play", "now"},
            {"movie1_DoLMCommand", "stop", ""}, // an empty target passes unchanged
            {"_DoLMCommand", "a b", "c,d"},
        };
        Method lmCommand = Lumora.class.getDeclaredMethod("LMCommand", String.class, String.class, String.class);
        expect(Modifier.isPrivate(lmCommand.getModifiers()), "LMCommand is private");
        lmCommand.setAccessible(true);
        for (String[] row : cases) {
            Probe probe = new Probe();
            lmCommand.invoke(probe, (Object[]) row);
            String label = "LMCommand" + Arrays.toString(row);
            expect(probe.window.calls == 1, label + " calls the window " + probe.window.calls + " times");
            expect(row[0].equals(probe.window.function), label + " calls " + probe.window.function);
            Object[] args = probe.window.arguments;
            expect(args != null && args.getClass() == Object[].class, label + " passes an Object[]");
            expect(Arrays.equals(args, new Object[] {row[1], row[2]}), label + " passes " + Arrays.toString(args));
            expect(probe.gotoCalls == 0, label + " leaves the frame alone");
        }
    }

    // Rewind, Back and Borward go to frame 0, current - 1 and current + 1.
    static void frames() throws Exception {
        Object[][] cases = {
            {"Rewind", 7, 0},
            {"Back", 7, 6},
            {"Borward", 7, 8},
            {"Rewind", -1, 0},
            {"Back", 0, -1}, // no clamping here: the player decides
            {"Borward", -1, 0}, // before the first frame
        };
        for (Object[] row : cases) {
            Probe probe = new Probe();
            probe.current = (Integer) row[1];
            Lumora.class.getDeclaredMethod((String) row[0]).invoke(probe);
            String label = row[0] + " from frame " + row[1];
            expect(probe.gotoCalls == 1, label + " calls GotoFrame " + probe.gotoCalls + " times");
            expect(probe.gotoFrame == (Integer) row[2], label + " goes to " + probe.gotoFrame);
            expect(probe.window.calls == 0, label + " calls no page function");
        }
    }

    public static void main(String[] args) throws Exception {
        String group = args.length == 1 ? args[0] : "";
        switch (group) {
            case "construct": construct(); break;
            case "natives": natives(); break;
            case "command": command(); break;
            case "frames": frames(); break;
            default:
                System.out.println("usage: LumoraClassTest construct|natives|command|frames");
                System.exit(2);
        }
        System.out.println(group + ": " + (failures == 0 ? "passed" : failures + " failed"));
        System.exit(failures == 0 ? 0 : 1);
    }
}
