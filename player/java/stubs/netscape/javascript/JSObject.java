package netscape.javascript;

// Compile-time stand-in for the browser's handle on a JavaScript object:
// only what Lumora calls. The browser supplies the real class at run time.
public abstract class JSObject {
    // Calls the object's function of that name with the arguments; answers
    // the function's result.
    public abstract Object call(String methodName, Object[] args);
}
