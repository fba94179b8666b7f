import netscape.javascript.JSObject;
import netscape.plugin.Plugin;

// The page's handle on one movie player. The browser makes one object of
// this class per embed; its natives reach the player through the plug-in
// library, and LMCommand carries a movie's command out to the page's
// JavaScript function of the given name.
class Lumora extends Plugin {
    public final int panModePixels = 0;
    public final int panModePercent = 1;

    public native boolean IsPlaying();

    public native void Play();

    public native void StopPlay();

    public native int TotalFrames();

    public native int CurrentFrame();

    public native void GotoFrame(int frame);

    public void Rewind() {
        GotoFrame(0);
    }

    public void Back() {
        GotoFrame(CurrentFrame() - 1);
    }

    // The misspelt name is what pages call; it steps one frame forward.
    public void Borward() {
        GotoFrame(CurrentFrame() + 1);
    }

    public native int PercentLoaded();

    public native void Pan(int x, int y, int mode);

    public native void Zoom(int percent);

    public native void SetZoomRect(int left, int top, int right, int bottom);

    private void LMCommand(String function, String command, String target) {
        getWindow().call(function, new Object[] {command, target});
    }
}
