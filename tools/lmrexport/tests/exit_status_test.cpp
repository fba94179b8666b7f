// Exit statuses and what is left on disk for each: 0 written, 3 written
// but short of what was asked, 1 no movie, 2 a wrong command line, 4 an
// output that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/tests/export_fixture.h"

namespace lmr::lmrexport {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

TEST(ExportExitStatus, EachOutcomeHasItsStatusAndMessage) {
  // written means that out.mp4 or the scratch folder's poster.png exists after the run.
  struct Case {
    const char* what;
    std::vector<std::string> args;  // MOVIE, OUT, SCRATCH are replaced
    int status;
    bool written;
    const char* message;  // part of standard error; "" for none
  };
  // The placeholder words in args are swapped for this case's files below.
  const Case cases[] = {
      {"a whole movie", {"MOVIE", "-o", "OUT"}, ExitWritten, true, ""},
      {"a movie cut off after frame 1", {"CUT", "-o", "OUT"}, ExitEndedEarly, true, "ended early after 2 frame(s)"},
      {"frames past the end", {"MOVIE", "-o", "OUT", "--frames", "10-12"}, ExitEndedEarly, true,
       "frame 10 not reached"},
      {"a poster past the end", {"MOVIE", "-o", "SCRATCH/poster.png", "--poster", "9"}, ExitEndedEarly, true,
       "poster frame 9 not reached"},
      {"an endless movie is cut, and said to be", {"ENDLESS", "-o", "OUT", "--cap", "1s"}, ExitWritten, true,
       "cut after 12 frames (1 s)"},
      {"the time limit comes first", {"ENDLESS", "-o", "OUT", "--cap", "1000000", "--timeout", "1"}, ExitEndedEarly,
       true, "stopped at the time limit"},
      {"no movie", {"TEXT", "-o", "OUT"}, ExitNotAMovie, false, "not a movie: it does not start with \"LMV\""},
      {"no file", {"SCRATCH/none.lmr", "-o", "OUT"}, ExitNotAMovie, false, "cannot read the file"},
      {"a folder", {"SCRATCH", "-o", "OUT"}, ExitNotAMovie, false, "it is a folder"},
      {"a wrong command line", {"MOVIE", "-o", "OUT", "--cap", "x"}, ExitUsage, false, "Usage:"},
      {"an output folder that is not there", {"MOVIE", "-o", "SCRATCH/no/out.mp4"}, ExitCannotWrite, false,
       "cannot write"},
      {"a batch over a file", {"--batch", "MOVIE", "-o", "SCRATCH/out"}, ExitNotAMovie, false, "is not a folder"},
      {"a batch into a file", {"--batch", "SCRATCH", "-o", "MOVIE"}, ExitCannotWrite, false,
       "cannot make the output folder"},
  };
  for (const Case& c : cases) {
    // A fresh scratch folder for each case, so no case sees another's outputs.
    ScratchFolder scratch;
    const test::Bytes four = test::movie(4);
    const std::string movie = scratch.write("movie.lmr", four);
    const std::string cut = scratch.write("cut.lmr", test::firstBytes(four, test::frameEnd(four, 1) + 10));
    // Frame 1 jumps back to frame 0, so this movie never ends on its own.
    const std::string endless = scratch.write("endless.lmr", test::movie(2, {"", "goto 0"}));
    // Two hundred x bytes, which do not start with LMV.
    const std::string text = scratch.write("text.lmr", test::Bytes(200, 'x'));
    // out.mp4 is what OUT stands for, and what the written check looks at.
    const std::string out = scratch.file("out.mp4");
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      if (a == "MOVIE") args.push_back(movie);
      else if (a == "CUT") args.push_back(cut);
      else if (a == "ENDLESS") args.push_back(endless);
      else if (a == "TEXT") args.push_back(text);
      else if (a == "OUT") args.push_back(out);
      else if (a.rfind("SCRATCH", 0) == 0) args.push_back(scratch.file(".") + a.substr(7));
      else args.push_back(a);
    }
    const test::RunResult run = test::runExport(args);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
    // An empty message is found at position 0, so cases with no message pass this check.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // Poster cases write poster.png in place of out.mp4, so either one counts as written.
    const bool written = fs::exists(out) || fs::exists(scratch.file("poster.png"));
    EXPECT_EQ(written, c.written) << c.what;
    for (const std::string& name : scratch.names()) {
      // No case, failing or not, may leave a .part- file in the scratch folder.
      EXPECT_EQ(name.find(".part-"), std::string::npos) << c.what << " left " << name;
    }
  }
}

TEST(ExportExitStatus, TheProgramSaysTheSame) {
  ScratchFolder scratch;
  const std::string text = scratch.write("text.lmr", test::Bytes(200, 'x'));
  // Runs the built program as a separate process through the shell, not in-process.
  const std::string program = LMREXPORT_PROGRAM;
  // WEXITSTATUS takes the exit code out of the status that std::system returns.
  EXPECT_EQ(WEXITSTATUS(std::system((program + " --help >/dev/null").c_str())), ExitWritten);
  // No arguments at all is a usage error.
  EXPECT_EQ(WEXITSTATUS(std::system((program + " 2>/dev/null").c_str())), ExitUsage);
  EXPECT_EQ(WEXITSTATUS(std::system((program + " " + text + " -o " + scratch.file("a.mp4") + " 2>/dev/null").c_str())),
            ExitNotAMovie);
  // No progress bar away from a terminal: standard error holds only the
  // movie's note.
  const std::string endless = scratch.write("endless.lmr", test::movie(2, {"", "goto 0"}));
  // 2>&1 sends standard error into the pipe that capture reads; at 12 frames a second, 3 frames
  // make the 0.25 s of the expected note.
  const std::string err = test::capture(program + " " + endless + " -o " + scratch.file("a.gif") + " --cap 3 2>&1");
  EXPECT_EQ(err, endless + ": cut after 3 frames (0.25 s): the movie was still playing\n");
}

}  // namespace
}  // namespace lmr::lmrexport
