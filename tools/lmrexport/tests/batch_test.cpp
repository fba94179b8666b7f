// Batches over a tree of movies: outputs in the tree's shape, a report
// line for every movie (a looping one, one that stops itself, one that
// never ends, a cut-off one, a file named as a movie that is none, and a
// movie under another name), and the same report from one run, from a
// resumed run and from shards put together.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "player/engine/movie.h"
#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/tests/export_fixture.h"

namespace lmr::lmrexport {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ScratchFolder;

// Splits one CSV line (fields may be quoted, with "" for a quote).
std::vector<std::string> csvFields(const std::string& line) {
  // Starts with one empty field, so an empty line gives one field and each comma outside quotes
  // opens the next; for a,"b""c" the result is the two fields a and b"c.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes, a doubled quote stands for one quote character, and the second one is skipped
    // by the extra increment.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      // Any other quote opens or closes quoting and is itself dropped, so a comma between quotes
      // stays part of its field.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// getline splits at newlines; a final newline adds no empty line after it.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The report without its seconds column, which no two runs share.
std::string withoutSeconds(const std::string& csv) {
  std::string out;
  // Each line is cut at its last comma, so the seconds column must stay last and hold no comma;
  // the header loses its seconds name the same way, which keeps headers comparable.
  for (const std::string& line : lines(csv)) out += line.substr(0, line.rfind(',')) + "\n";
  return out;
}

std::string withoutJsonSeconds(const std::string& json) {
  std::string out;
  // A line with no seconds member makes rfind return npos, and substr then keeps the whole line.
  for (const std::string& line : lines(json)) out += line.substr(0, line.rfind(",\"seconds\"")) + "\n";
  return out;
}

// The file's bytes are copied one for one into the string.
std::string text(const std::string& path) {
  const Bytes bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The tree every batch test works on.
struct Tree {
  // Declared before root and out because those two are initialized from it, in declaration order.
  ScratchFolder scratch;
  std::string root = scratch.file("tree");
  std::string out = scratch.file("out");

  // Seven files go in, but the report expects six movie lines: readme.lmr is reported as not a
  // movie while picture.txt is left out, and clip.bin holds a real movie under a name not ending
  // in .lmr.
  Tree() {
    // The whole four-frame movie is only kept to measure where the cut one should end.
    const Bytes four = test::movie(4);
    put("loops/spin.lmr", test::movie(3));
    // Frame 1's stop ends play after two frames, so the report expects 2 played and the ending
    // stopped.
    put("stops/halt.lmr", test::movie(4, {"", "stop"}));
    // Frame 2 jumps back to frame 0, so play never ends and the cap of 6 frames cuts it.
    put("forever.lmr", test::movie(3, {"", "", "goto 0"}));
    // Keeps frame 1's end plus 10 bytes, so two frames play before the data runs out.
    put("cut.lmr", test::firstBytes(four, test::frameEnd(four, 1) + 10));
    put("notes/readme.lmr", Bytes{'h', 'e', 'l', 'l', 'o'});
    put("data/clip.bin", test::movie(2));
    put("data/picture.txt", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'});
  }
  // Makes any missing parent folders first; the stream is a temporary that is closed at the end of
  // the statement. It is also used to rewrite a movie between two runs.
  void put(const std::string& relative, const Bytes& bytes) const {
    fs::create_directories(fs::path(root + "/" + relative).parent_path());
    std::ofstream(root + "/" + relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Every batch run shares three formats, a cap of 6 frames and quiet output; extra arguments go
  // after these.
  test::RunResult batch(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args{"--batch", root, "-o", out, "--formats", "mp4,gif,poster", "--cap", "6",
                                  "--quiet"};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::runExport(args);
  }
};

TEST(ExportBatch, ExportsEveryMovieOfTheTreeAndReportsEach) {
  const Tree tree;
  // Two jobs at a time; the report rows are still checked in path order.
  const test::RunResult run = tree.batch({"--jobs", "2"});
  // Not every movie here is written whole, and the expected status of the batch is ended early.
  EXPECT_EQ(run.status, ExitEndedEarly) << run.err;

  const std::vector<std::string> report = lines(text(tree.out + "/report.csv"));
  ASSERT_EQ(report.size(), 7u) << "a header and six movies; picture.txt is no movie";
  EXPECT_EQ(report[0],
            "path,bytes,version,width,height,rate,frames_declared,frames_played,status,ending,"
            "mp4,mp4_bytes,gif,gif_bytes,poster,poster_bytes,error,note,seconds");
  struct Row {
    const char* path;
    const char* status;
    const char* ending;
    const char* played;
    const char* outputBase;  // "" when nothing is written
  };
  // Rows are in byte order of the relative path, the order the report is expected to keep. The
  // .lmr extension is dropped from output names, but data/clip.bin keeps its full name, so its
  // outputs are clip.bin.mp4 and so on.
  const Row rows[] = {
      {"cut.lmr", "ended early", "data ended", "2", "cut"},
      {"data/clip.bin", "written", "end", "2", "data/clip.bin"},
      {"forever.lmr", "written", "cut", "6", "forever"},
      {"loops/spin.lmr", "written", "end", "3", "loops/spin"},
      {"notes/readme.lmr", "not a movie", "", "0", ""},
      {"stops/halt.lmr", "written", "stopped", "2", "stops/halt"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    // Row i of the table is report line i + 1, after the header.
    const std::vector<std::string> f = csvFields(report[i + 1]);
    // 19 fields, one for each name of the header.
    ASSERT_EQ(f.size(), 19u) << report[i + 1];
    EXPECT_EQ(f[0], row.path);
    EXPECT_EQ(f[8], row.status) << row.path;
    EXPECT_EQ(f[9], row.ending) << row.path;
    EXPECT_EQ(f[7], row.played) << row.path;
    const std::string base = row.outputBase;
    // Fields 10, 12 and 14 name the mp4, gif and poster outputs relative to the out folder; the
    // poster ends in .png.
    EXPECT_EQ(f[10], base.empty() ? "" : base + ".mp4") << row.path;
    EXPECT_EQ(f[12], base.empty() ? "" : base + ".gif") << row.path;
    EXPECT_EQ(f[14], base.empty() ? "" : base + ".png") << row.path;
    for (const char* ending : {".mp4", ".gif", ".png"}) {
      // For a movie with no outputs, base is empty and this checks that no out/.mp4 and the like
      // exist.
      EXPECT_EQ(fs::exists(tree.out + "/" + base + ending), !base.empty()) << row.path << ending;
    }
    if (!base.empty()) {
      // Field 11 must hold the mp4's size on disk, in bytes.
      EXPECT_EQ(f[11], std::to_string(fs::file_size(tree.out + "/" + base + ".mp4")));
    }
    // An error for what is not written whole; a note for the cut.
    EXPECT_EQ(f[16].empty(), row.status == std::string("written")) << row.path;
    EXPECT_EQ(f[17].empty(), row.ending != std::string("cut")) << row.path;
  }
  // The facts of one movie in full: a 160 x 120 frame at 12 a second.
  const std::vector<std::string> spin = csvFields(report[4]);
  // Fields 2 to 6 are version, width, height, rate and frames declared.
  EXPECT_EQ(std::vector<std::string>(spin.begin() + 2, spin.begin() + 7),
            (std::vector<std::string>{"1", "160", "120", "12", "3"}));
  EXPECT_EQ(test::probe(tree.out + "/cut.mp4").frames, 2) << "what played of the cut-off movie is kept";
  // report.json has a line per movie and no header: six lines against the CSV's seven.
  EXPECT_EQ(lines(text(tree.out + "/report.json")).size(), 6u);
  // No temporary files are left anywhere.
  for (const auto& entry : fs::recursive_directory_iterator(tree.out)) {
    // Any name holding .part- counts as a temporary file left behind.
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

TEST(ExportBatch, AResumedRunKeepsWhatIsNewerThanItsMovieAndReportsTheSame) {
  const Tree tree;
  // The reports of this first full run are what the resumed run must match.
  ASSERT_EQ(tree.batch().status, ExitEndedEarly);
  const std::string csv = text(tree.out + "/report.csv");
  const std::string json = text(tree.out + "/report.json");
  // Taken now to show later that spin.mp4 was not written a second time.
  const auto spinWritten = fs::last_write_time(tree.out + "/loops/spin.mp4");

  // As after a run broken off: one movie's outputs and line are gone, and
  // another movie changed since it was exported.
  fs::remove(tree.out + "/stops/halt.gif");
  // The pause gives the rewritten clip.bin a time stamp later than the first run's outputs.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The bytes are the same; only the newer time stamp shows that the movie changed.
  tree.put("data/clip.bin", test::movie(2));
  const test::RunResult resumed = tree.batch();
  EXPECT_EQ(resumed.status, ExitEndedEarly);

  EXPECT_EQ(fs::last_write_time(tree.out + "/loops/spin.mp4"), spinWritten) << "kept, not written again";
  EXPECT_TRUE(fs::exists(tree.out + "/stops/halt.gif"));
  // clip.bin.mp4 is now newer than the rewritten movie, so it was made again.
  EXPECT_GT(fs::last_write_time(tree.out + "/data/clip.bin.mp4"), fs::last_write_time(tree.root + "/data/clip.bin"));
  // With the seconds removed, the resumed run's reports equal the first run's, the movies made
  // again included.
  EXPECT_EQ(withoutSeconds(text(tree.out + "/report.csv")), withoutSeconds(csv));
  EXPECT_EQ(withoutJsonSeconds(text(tree.out + "/report.json")), withoutJsonSeconds(json));
  // A kept movie keeps its line as it was, time taken included.
  EXPECT_EQ(lines(text(tree.out + "/report.csv"))[4], lines(csv)[4]);
}

TEST(ExportBatch, ShardsReportWhatOneRunReportsWhenPutTogetherInOrder) {
  // whole and split are two separate trees holding the same files.
  const Tree whole;
  ASSERT_EQ(whole.batch().status, ExitEndedEarly);
  const Tree split;
  std::string csv, json;
  // Shards are numbered 1 to 3 and named on the command line as k/3.
  for (int k = 1; k <= 3; ++k) {
    const std::string shard = std::to_string(k) + "/3";
    const test::RunResult run = split.batch({"--shard", shard});
    // A shard may end with either status, depending on which movies fall into it.
    EXPECT_TRUE(run.status == ExitWritten || run.status == ExitEndedEarly) << shard << ": " << run.err;
    // Each shard writes its own report-k-of-3 files. Joined in k order, they must equal the whole
    // run's report, so the header appears once, at the very start.
    csv += text(split.out + "/report-" + std::to_string(k) + "-of-3.csv");
    json += text(split.out + "/report-" + std::to_string(k) + "-of-3.json");
  }
  // A sharded run writes no combined report.csv.
  EXPECT_FALSE(fs::exists(split.out + "/report.csv"));
  EXPECT_EQ(withoutSeconds(csv), withoutSeconds(text(whole.out + "/report.csv")));
  EXPECT_EQ(withoutJsonSeconds(json), withoutJsonSeconds(text(whole.out + "/report.json")));
}

TEST(ExportBatch, HostileMoviesGetAStatusAndWhatPlayedWhileTheRestGoesOn) {
  ScratchFolder scratch;
  // This test builds its own tree, without the fixed files of Tree.
  const std::string root = scratch.file("tree"), out = scratch.file("out");
  fs::create_directories(root);
  const Bytes good = test::movie(3);
  // Tags after the header replaced by noise from a fixed seed.
  Movie header;
  // The good movie's header is read only to learn firstTagOffset, where its tags begin.
  header.appendData(good.data(), static_cast<int32_t>(good.size()));
  header.readHeader();
  Bytes noise = good;
  // A fixed seed keeps the noise, and so the test, the same on every run.
  uint32_t state = 12345;
  // Bytes before firstTagOffset are left as they were, so the file still starts like the good
  // movie.
  for (size_t i = static_cast<size_t>(header.firstTagOffset); i < noise.size(); ++i) {
    // Xorshift steps with shifts 13, 17 and 5; each byte takes the low 8 bits of the state.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    noise[i] = static_cast<uint8_t>(state);
  }
  Bytes huge = good;  // declares 2 GiB
  for (const size_t i : {4, 5, 6}) huge[i] = 0xFF;
  huge[7] = 0x7F;
  std::string source = test::movieSource(3);
  // Seven characters is the length of rate 12, so the movie's rate becomes 0.
  source.replace(source.find("rate 12"), 7, "rate 0");
  std::string endless = test::movieSource(2);
  // After frame 0, a tag whose long header claims 2 GiB of body.
  endless.insert(endless.find("frame\n") + 6, "bytes <bf 0f ff ff ff 7f>\n");
  // noise.lmr has no entry in the expected table below; it is only checked for not failing.
  const std::pair<const char*, Bytes> files[] = {
      {"good.lmr", good},
      {"noise.lmr", noise},
      {"huge.lmr", huge},
      {"signature.lmr", Bytes{'L', 'M', 'V'}},
      {"zero-rate.lmr", test::compileMovie(source)},
      {"long-tag.lmr", test::compileMovie(endless)},
  };
  for (const auto& [name, bytes] : files) scratch.write("tree/" + std::string(name), bytes);

  const test::RunResult run =
      test::runExport({"--batch", root, "-o", out, "--formats", "mp4,gif", "--cap", "6", "--quiet"});
  EXPECT_EQ(run.status, ExitEndedEarly) << run.err;
  std::map<std::string, std::vector<std::string>> rows;
  // Rows are keyed by their first field, so the header is stored under the key path.
  for (const std::string& line : lines(text(out + "/report.csv"))) rows[csvFields(line)[0]] = csvFields(line);
  // Six files and the header key make seven entries.
  ASSERT_EQ(rows.size(), 7u) << "a header and a line for each file";
  // path: status, ending, frames played, rate
  const std::map<std::string, std::vector<std::string>> expected = {
      {"good.lmr", {"written", "end", "3", "12"}},
      {"huge.lmr", {"not a movie", "", "0", ""}},
      {"signature.lmr", {"not a movie", "", "0", ""}},
      {"zero-rate.lmr", {"written", "end", "3", "0"}},
      {"long-tag.lmr", {"ended early", "data ended", "1", "12"}},
  };
  for (const auto& [path, want] : expected) {
    const std::vector<std::string>& f = rows[path];
    // 17 fields, not 19: only mp4 and gif are asked for, so the two poster columns are absent.
    ASSERT_EQ(f.size(), 17u) << path;
    // Status, ending, frames played and rate are taken from fields 8, 9, 7 and 5, in the order of
    // the expected table.
    EXPECT_EQ((std::vector<std::string>{f[8], f[9], f[7], f[5]}), want) << path;
  }
  EXPECT_NE(rows["noise.lmr"][8], "failed") << "noise plays as far as it is sound, in a process that lives";
  EXPECT_EQ(test::probe(out + "/zero-rate.mp4").rate, "1/1") << "the player shows a rate of 0 at one a second";
  // long-tag played one frame before its data ended, and the GIF holds that frame.
  EXPECT_EQ(test::probe(out + "/long-tag.gif").frames, 1);
}

}  // namespace
}  // namespace lmr::lmrexport
