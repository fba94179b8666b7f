// Page scripts driving NPLMR32 movies through nphost's Java: the class
// written beside the library on a first start and found on the next,
// playing, frames, zoom and pan from the script, movie commands reaching
// the page's function, and browsers that cannot be scripted.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/host/win32/tests/nphost_session.h"

namespace lmr {
namespace {

using hosttest::Bytes;
using hosttest::compileMovie;
using hosttest::Picture;

using hosttest::Blue;
using hosttest::Green;
using hosttest::rectShape;
using hosttest::Red;
using hosttest::Yellow;

// Four frames of 60 x 40 pixels, red, green, blue and yellow, at 10 frames
// a second; frame 3 sends the page the command "play" for "now".
Bytes fourFrameMovie() {
  return compileMovie("movie rect 0 60px 0 40px rate 10\n" + rectShape(1, "#ff0000", 0, 0, 60, 40) +
                      rectShape(2, "#00ff00", 0, 0, 60, 40) + rectShape(3, "#0000ff", 0, 0, 60, 40) +
                      rectShape(4, "#ffff00", 0, 0, 60, 40) +
                      "place 1 1\nframe\nremove 1 1\nplace 2 1\nframe\nremove 2 1\nplace 3 1\nframe\n"
                      "remove 3 1\nplace 4 1\nactions { url \"LMCommand:play\" \"now\" }\nframe\n");
}

// 100 x 100 pixels in four upright stripes of 25: red, green, blue, yellow.
Bytes stripesMovie() {
  return compileMovie("movie rect 0 100px 0 100px\n" + rectShape(1, "#ff0000", 0, 0, 25, 100) +
                      rectShape(2, "#00ff00", 25, 0, 50, 100) + rectShape(3, "#0000ff", 50, 0, 75, 100) +
                      rectShape(4, "#ffff00", 75, 0, 100, 100) +
                      "place 1 1\nplace 2 2\nplace 3 3\nplace 4 4\nframe\n");
}

// The colours across the middle row of a stripes shot, at x 10, 40, 60, 90.
std::vector<uint32_t> acrossTheMiddle(const Picture& p) {
  return {p.at(10, 50), p.at(40, 50), p.at(60, 50), p.at(90, 50)};
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ScriptedPage : public hosttest::NphostFolder {
 protected:
  // The scratch folder as --plugins takes it: without its closing
  // backslash, which would quote the command line's closing quote.
  std::string pluginsFolder() const { return folder.substr(0, folder.size() - 1); }
  // A copy of the library in the scratch folder, so the class it writes
  // beside itself is written there and removed with it.
  bool copyLibrary() {
    files.push_back("NPLMR32.dll");
    files.push_back("Lumora.class");
    return CopyFileA((hosttest::programFolder() + "NPLMR32.dll").c_str(), (folder + "NPLMR32.dll").c_str(),
                     FALSE);
  }
};

// One page of three embeds: a playing movie of four frames, a still of
// stripes and a file cut inside its header. The script plays, stops and
// steps the first, zooms and pans the second, asks about the third, then
// calls on the second after it is gone.
TEST_F(ScriptedPage, ScriptsDriveThePlayerAndMovieCommandsReachThePage) {
  const Bytes frames = fourFrameMovie();
  save("frames.lmr", frames);
  save("stripes.lmr", stripesMovie());
  save("cut.lmr", Bytes(frames.begin(), frames.begin() + 6));
  const std::string page =
      "<embed src=frames.lmr width=60 height=40 name=movie1 quality=low>"
      "<embed src=stripes.lmr width=100 height=100 quality=low>"
      "<embed src=cut.lmr width=20 height=20>";
  ASSERT_EQ(
      run(page,
          "loaded 0\nloaded 1\nloaded 2\n"
          "js 0 IsPlaying\njs 0 TotalFrames\njs 0 PercentLoaded\n"
          "js 0 GotoFrame 2\njs 0 IsPlaying\nwait 300\njs 0 CurrentFrame\nwait 50\nshot 0 @goto.bmp\n"
          "js 0 Borward\njs 0 CurrentFrame\njs 0 Back\njs 0 CurrentFrame\njs 0 Rewind\njs 0 CurrentFrame\n"
          "js 0 Play\nwait 250\njs 0 IsPlaying\njs 0 StopPlay\njs 0 IsPlaying\n"
          "js 1 Zoom 50\nwait 50\nshot 1 @zoom.bmp\njs 1 Pan 50 0 1\nwait 50\nshot 1 @pan.bmp\n"
          "js 1 Pan 50 0 1\nwait 50\nshot 1 @panlimit.bmp\njs 1 Zoom 0\nwait 50\nshot 1 @all.bmp\n"
          "js 1 SetZoomRect 1000 1000 2000 2000\nwait 50\nshot 1 @rect.bmp\n"
          "js 2 PercentLoaded\njs 2 CurrentFrame\njs 2 TotalFrames\n"
          "destroy 1\njs 1 IsPlaying\njs 1 TotalFrames\njs 1 Zoom 50\njs 1 Pan 10 10 0\n"
          "js 0 Missing\njs 0 GotoFrame 1 2\n"),
      0);
  const std::vector<std::string> calls = log();
  EXPECT_EQ(linesStartingWith(calls, "js 0 "), (std::vector<std::string>{
                                                   "js 0 \"IsPlaying\" -> true",
                                                   "js 0 \"TotalFrames\" -> 4",
                                                   "js 0 \"PercentLoaded\" -> 100",
                                                   "js 0 \"GotoFrame\" 2",
                                                   "js 0 \"IsPlaying\" -> false",
                                                   "js 0 \"CurrentFrame\" -> 2",
                                                   "js 0 \"Borward\"",
                                                   "js 0 \"CurrentFrame\" -> 3",
                                                   "js 0 \"Back\"",
                                                   "js 0 \"CurrentFrame\" -> 2",
                                                   "js 0 \"Rewind\"",
                                                   "js 0 \"CurrentFrame\" -> 0",
                                                   "js 0 \"Play\"",
                                                   "js 0 \"IsPlaying\" -> true",
                                                   "js 0 \"StopPlay\"",
                                                   "js 0 \"IsPlaying\" -> false",
                                                   "js 0 \"Missing\" -> no such method",
                                                   "js 0 \"GotoFrame\" 1 2 -> no such method",
                                               }));
  EXPECT_EQ(picture("goto.bmp").at(30, 20), Blue);
  // Borward and Back go through GotoFrame with the frame next to the
  // current one.
  EXPECT_EQ(
      linesStartingWith(calls, "JRI_Native 0 \"GotoFrame(I)V\""),
      (std::vector<std::string>{"JRI_Native 0 \"GotoFrame(I)V\" 2", "JRI_Native 0 \"GotoFrame(I)V\" 3",
                                "JRI_Native 0 \"GotoFrame(I)V\" 2", "JRI_Native 0 \"GotoFrame(I)V\" 0"}));

  // Zoom 50 shows the middle half twice as large; Pan 50 0 1 moves right
  // by half the window, 25 movie pixels, and the frame's edge stops the
  // second; Zoom 0 shows all; the zoom area shows its quarter.
  EXPECT_EQ(acrossTheMiddle(picture("zoom.bmp")), (std::vector<uint32_t>{Green, Green, Blue, Blue}));
  EXPECT_EQ(acrossTheMiddle(picture("pan.bmp")), (std::vector<uint32_t>{Blue, Blue, Yellow, Yellow}));
  EXPECT_EQ(acrossTheMiddle(picture("panlimit.bmp")), (std::vector<uint32_t>{Blue, Blue, Yellow, Yellow}));
  EXPECT_EQ(acrossTheMiddle(picture("all.bmp")), (std::vector<uint32_t>{Red, Green, Blue, Yellow}));
  EXPECT_EQ(acrossTheMiddle(picture("rect.bmp")), (std::vector<uint32_t>{Blue, Blue, Yellow, Yellow}));

  // Before its header, and with no frame yet; then gone: false or 0.
  EXPECT_EQ(linesStartingWith(calls, "js 2 "),
            (std::vector<std::string>{"js 2 \"PercentLoaded\" -> 0", "js 2 \"CurrentFrame\" -> -1",
                                      "js 2 \"TotalFrames\" -> 0"}));
  const std::vector<std::string> afterDestroy = linesStartingWith(calls, "js 1 ");
  ASSERT_EQ(afterDestroy.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(afterDestroy.begin() + 5, afterDestroy.end()),
            (std::vector<std::string>{"js 1 \"IsPlaying\" -> false", "js 1 \"TotalFrames\" -> 0",
                                      "js 1 \"Zoom\" 50", "js 1 \"Pan\" 10 10 0"}));

  // Frame 3's command reached the page function named after the embed,
  // by Borward and while the movie played.
  const std::vector<std::string> commands = linesStartingWith(calls, "js \"");
  ASSERT_FALSE(commands.empty());
  for (const std::string& line : commands) EXPECT_EQ(line, "js \"movie1_DoLMCommand\" \"play\" \"now\"");
  EXPECT_EQ(calls.back(), "NP_Shutdown -> 0");
}

// The first start in a folder without the class writes it from the
// library and registers on the second lookup; the next start finds it at
// once and writes nothing. Shutdown unbinds the natives and gives back
// both classes.
TEST_F(ScriptedPage, TheFirstStartWritesTheClassAndTheNextFindsIt) {
  ASSERT_TRUE(copyLibrary());
  save("movie.lmr", fourFrameMovie());
  const std::string page = "<embed src=movie.lmr width=60 height=40 play=false>";
  const std::string classFile = folder + "Lumora.class";
  const std::vector<std::string> firstLookups = {
      "JRI_FindClass \"Lumora\" -> null", "JRI_FindClass \"java/lang/ClassNotFoundException\" -> class",
      "JRI_ThrowNew \"java/lang/ClassNotFoundException\" \"Lumora\"", "JRI_FindClass \"Lumora\" -> class"};

  ASSERT_EQ(run(page, "loaded 0\njs 0 TotalFrames\n", {"--plugins", pluginsFolder()}), 0);
  std::vector<std::string> calls = log();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 6), firstLookups);
  EXPECT_EQ(fileText(classFile), fileText(LMR_BINARY_DIR "/java/Lumora.class")) << "the class as built";
  EXPECT_EQ(linesStartingWith(calls, "js "), std::vector<std::string>{"js 0 \"TotalFrames\" -> 4"});
  // Released in the library's shutdown.
  EXPECT_EQ(
      std::vector<std::string>(calls.end() - 5, calls.end()),
      (std::vector<std::string>{"JRI_FindClass \"Lumora\" -> class", "JRI_UnregisterNatives \"Lumora\"",
                                "JRI_DisposeGlobalRef \"Lumora\"",
                                "JRI_DisposeGlobalRef \"netscape/plugin/Plugin\"", "NP_Shutdown -> 0"}));

  WIN32_FILE_ATTRIBUTE_DATA before{};
  GetFileAttributesExA(classFile.c_str(), GetFileExInfoStandard, &before);
  ASSERT_EQ(run(page, "loaded 0\njs 0 TotalFrames\n", {"--plugins", pluginsFolder()}), 0);
  calls = log();
  EXPECT_EQ(calls[2], "JRI_FindClass \"Lumora\" -> class");
  EXPECT_TRUE(linesStartingWith(calls, "JRI_ThrowNew").empty());
  EXPECT_EQ(linesStartingWith(calls, "js "), std::vector<std::string>{"js 0 \"TotalFrames\" -> 4"});
  WIN32_FILE_ATTRIBUTE_DATA after{};
  GetFileAttributesExA(classFile.c_str(), GetFileExInfoStandard, &after);
  EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0) << "written again";
}

// Browsers of minor version 8, browsers with Java off and a Java that
// finds no class: nothing is registered, the page has no object to call
// and the movie's commands go nowhere.
TEST_F(ScriptedPage, WithoutAScriptableBrowserNothingIsRegisteredAndCommandsAreDropped) {
  ASSERT_TRUE(copyLibrary());
  save("movie.lmr", fourFrameMovie());
  const std::vector<std::string> browsers[] = {{"--minor", "8"}, {"--java", "off"}, {"--java", "empty"}};
  for (std::vector<std::string> options : browsers) {
    SCOPED_TRACE(options[0] + " " + options[1]);
    options.insert(options.end(), {"--plugins", pluginsFolder()});
    ASSERT_EQ(run("<embed src=movie.lmr width=60 height=40 name=movie1>",
                  "loaded 0\njs 0 Borward\njs 0 Borward\njs 0 Borward\njs 0 Play\nwait 200\n", options),
              0);
    const std::vector<std::string> calls = log();
    EXPECT_TRUE(linesStartingWith(calls, "JRI_RegisterNatives").empty());
    EXPECT_TRUE(linesStartingWith(calls, "js \"").empty()) << "a command reached the page";
    EXPECT_EQ(linesStartingWith(calls, "js 0 \"Play\""),
              std::vector<std::string>{"js 0 \"Play\" -> no peer"});
    EXPECT_EQ(calls.back(), "NP_Shutdown -> 0");
  }
}

}  // namespace
}  // namespace lmr
