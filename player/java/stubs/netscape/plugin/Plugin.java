package netscape.plugin;

import netscape.javascript.JSObject;

// Compile-time stand-in for the browser's plug-in base class: only what
// Lumora calls. The browser supplies the real class at run time.
public class Plugin {
    public Plugin() {
    }

    // The page window the plug-in sits in; none outside a browser.
    public JSObject getWindow() {
        return null;
    }
}
