// The pieces a batch is made of: the tree's list and output names, the
// split into shards, the processes jobs run in, and the report's lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "tools/lmrexport/batch_tree.h"
#include "tools/lmrexport/job_pool.h"
#include "tools/lmrexport/movie_record.h"
#include "tools/lmrexport/report_writer.h"
#include "tools/lmrexport/tests/export_fixture.h"

namespace lmr::lmrexport {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;

// Files are listed sorted by path. An output base drops a ".lmr" ending in any case, unless
// another file already has the shorter name (a/intro.lmr beside a/intro) or nothing would be left
// (b/.lmr).
TEST(ExportBatchTree, OutputsAreNamedWithoutLmrUnlessTwoFilesWouldMeet) {
  ScratchFolder scratch;
  const std::string root = scratch.file("tree");
  // out/old.lmr lies inside the output folder, which the listing must skip.
  for (const char* name : {"a/intro.lmr", "a/intro", "a/Logo.LMR", "b/clip.bin", "b/x.lmr", "b/.lmr", "out/old.lmr"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    std::ofstream(root + "/" + name) << "x";
  }
  // A symbolic link to a folder, which the listing must not follow; otherwise a/ would appear
  // twice.
  fs::create_directory_symlink(root + "/a", root + "/link");
  std::vector<TreeFile> files;
  std::vector<std::string> problems;
  std::string error;
  ASSERT_TRUE(listTree(root, root + "/out", files, problems, error)) << error;
  std::vector<std::string> listed;
  for (const TreeFile& f : files) listed.push_back(f.relative + " -> " + f.outputBase);
  // Sorted by path; the output folder and the link to a folder left out.
  EXPECT_EQ(listed, (std::vector<std::string>{"a/Logo.LMR -> a/Logo", "a/intro -> a/intro",
                                              "a/intro.lmr -> a/intro.lmr", "b/.lmr -> b/.lmr",
                                              "b/clip.bin -> b/clip.bin", "b/x.lmr -> b/x"}));
  EXPECT_TRUE(problems.empty());
  // The format's ending is added to the base as it stands: .mp4, .png for a poster, .frames for a
  // PNG sequence.
  EXPECT_EQ(outputPathFor("a/intro.lmr", OutputFormat::Mp4), "a/intro.lmr.mp4");
  EXPECT_EQ(outputPathFor("b/x", OutputFormat::Poster), "b/x.png");
  EXPECT_EQ(outputPathFor("b/x", OutputFormat::PngSequence), "b/x.frames");
  // A root that is a file rather than a folder is refused.
  EXPECT_FALSE(listTree(root + "/a/intro", "", files, problems, error));
}

// For every count from 0 to 12 and 1 to 5 shards, the ranges must meet end to start, and their
// sizes may differ by at most one. For example, 7 files in 3 shards give sizes of 2 or 3 that sum
// to 7.
TEST(ExportBatchTree, ShardsCoverEveryFileOnceInOrder) {
  for (size_t count = 0; count <= 12; ++count) {
    for (int32_t shards = 1; shards <= 5; ++shards) {
      size_t next = 0;
      for (int32_t k = 1; k <= shards; ++k) {
        const auto [first, last] = shardRange(count, k, shards);
        EXPECT_EQ(first, next) << count << " files, shard " << k << "/" << shards;
        EXPECT_LE(last - first, count / shards + 1);
        EXPECT_GE(last - first, count / shards);
        next = last;
      }
      // The last shard must end at the count, so no file is dropped.
      EXPECT_EQ(next, count);
    }
  }
}

// Kind depends on content. A file starting "LMV" is a movie under any name. A .lmr name without it
// is only NamedMovie, and two bytes are too few.
TEST(ExportBatchTree, MoviesAreKnownByTheirFirstBytes) {
  ScratchFolder scratch;
  struct Case {
    const char* name;
    std::string bytes;
    FileKind kind;
  };
  const Case cases[] = {{"movie.dat", "LMV\x01rest", FileKind::Movie},
                        {"movie.lmr", "LMV", FileKind::Movie},
                        {"fake.lmr", "GIF89a", FileKind::NamedMovie},
                        {"short.LMR", "LM", FileKind::NamedMovie},
                        {"page.html", "<html>", FileKind::Other}};
  for (const Case& c : cases) {
    const std::string path = scratch.write(c.name, test::Bytes(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(classifyFile(path), c.kind) << c.name;
  }
  // A file that cannot be opened is Unreadable.
  EXPECT_EQ(classifyFile(scratch.file("missing.lmr")), FileKind::Unreadable);
}

// Four jobs run in separate processes: one aborts and one waits forever, yet every job still
// reports an outcome.
TEST(ExportJobPool, ACrashOrAHangCostsOnlyItsOwnJob) {
  std::vector<JobOutcome> outcomes(4);
  std::vector<int> order;
  JobPool pool(2, 1);
  pool.run(
      4, [&](size_t) {},
      [](size_t i) -> std::string {
        // Aborting in a job would end the test itself if the job ran in this process.
        if (i == 1) abort();
        if (i == 2) pause();  // never returns: killed after the hard limit
        return "job " + std::to_string(i);
      },
      [&](size_t i, const JobOutcome& outcome) {
        outcomes[i] = outcome;
        order.push_back(static_cast<int>(i));
      });
  // Every job reports, including the crashed one and the killed one.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(outcomes[0].text, "job 0");
  EXPECT_TRUE(outcomes[0].exited);
  EXPECT_EQ(outcomes[3].text, "job 3");
  EXPECT_FALSE(outcomes[1].exited);
  EXPECT_EQ(outcomes[1].signal, SIGABRT);
  // A crashed job hands back no text.
  EXPECT_TRUE(outcomes[1].text.empty());
  EXPECT_TRUE(outcomes[2].overTime);
  EXPECT_EQ(outcomes[2].signal, SIGKILL);
  // The hung job was killed only after running for at least a second.
  EXPECT_GE(outcomes[2].seconds, 1.0);
}

// A record whose text holds tabs, newlines, a backslash, quotes, commas and a CR LF, plus one
// unwritten output with bytes -1.
MovieRecord awkwardRecord() {
  MovieRecord r;
  r.path = "odd\tname\nwith \\ and \"quotes\", commas";
  r.bytes = 1234;
  r.version = 3;
  r.width = 550;
  r.height = 400;
  r.rate = "12.5";
  r.framesDeclared = 36;
  r.framesPlayed = 20;
  r.status = StatusEndedEarly;
  r.ending = "data ended";
  r.outputs = {{"mp4", "odd.mp4", 999}, {"gif", "odd.gif", -1}};
  r.error = "line one\r\nline two";
  r.note = "cut";
  r.seconds = 1.25;
  return r;
}

TEST(ExportMovieRecord, ComesBackFromItsTextAsItWas) {
  const MovieRecord r = awkwardRecord();
  MovieRecord back;
  ASSERT_TRUE(parseRecord(serializeRecord(r), back));
  EXPECT_EQ(serializeRecord(back), serializeRecord(r));
  EXPECT_EQ(back.path, r.path);
  EXPECT_EQ(back.error, r.error);
  ASSERT_EQ(back.outputs.size(), 2u);
  EXPECT_EQ(back.outputs[1].bytes, -1);
  // A byte count that is not a number, a missing status, and empty text are each refused.
  EXPECT_FALSE(parseRecord("path\tx\nbytes\tmany\nstatus\twritten\n", back)) << "a number that is none";
  EXPECT_FALSE(parseRecord("path\tx\n", back)) << "no status";
  EXPECT_FALSE(parseRecord("", back));
}

// These cases show 8 fraction bits written out in full with no rounding: 0x0C80 is 12 + 128/256 =
// 12.5, and 1 is 1/256 = 0.00390625.
TEST(ExportMovieRecord, RatesAreWrittenExactly) {
  const std::pair<uint32_t, const char*> cases[] = {
      {12 << 8, "12"}, {0x0C80, "12.5"}, {0x1DF9, "29.97265625"}, {1, "0.00390625"}, {0, "0"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(rateText(rate), text);
}

TEST(ExportReport, LinesAreValidCsvAndJsonWhateverTheNames) {
  const MovieRecord r = awkwardRecord();
  EXPECT_EQ(csvLine(r, {"mp4", "gif"}),
            "\"odd\tname\nwith \\ and \"\"quotes\"\", commas\",1234,3,550,400,12.5,36,20,ended early,data ended,"
            "odd.mp4,999,,,\"line one\r\nline two\",cut,1.250\n");
  EXPECT_EQ(jsonLine(r),
            "{\"path\":\"odd\\u0009name\\u000awith \\\\ and \\\"quotes\\\", commas\",\"bytes\":1234,\"version\":3,"
            "\"width\":550,\"height\":400,\"rate\":12.5,\"frames_declared\":36,\"frames_played\":20,"
            "\"status\":\"ended early\",\"ending\":\"data ended\",\"outputs\":[{\"format\":\"mp4\",\"path\":\"odd.mp4\","
            "\"bytes\":999}],\"error\":\"line one\\u000d\\u000aline two\",\"note\":\"cut\",\"seconds\":1.250}\n");
  // A name that is not UTF-8 keeps its bytes as Latin-1 characters; UTF-8
  // stays as it is.
  MovieRecord bytes;
  // The lone \xe9 is not UTF-8 and becomes C3 A9; the \xc3\xa9 pairs are already UTF-8 and pass
  // through unchanged.
  bytes.path = "caf\xe9/\xc3\xa9t\xc3\xa9.lmr";
  bytes.status = StatusNotAMovie;
  const std::string line = jsonLine(bytes);
  EXPECT_NE(line.find("\"path\":\"caf\xc3\xa9/\xc3\xa9t\xc3\xa9.lmr\""), std::string::npos) << line;
  // For these checks to pass, a fresh record must have a version below zero and an empty rate.
  EXPECT_NE(line.find("\"version\":null,"), std::string::npos);
  EXPECT_NE(line.find("\"rate\":null,"), std::string::npos);
}

// Each valid pattern formats frame 7. A pattern with no number, two numbers, %s, or a two-digit
// width is refused.
TEST(ExportNumberedName, HoldsOneFrameNumber) {
  struct Case {
    const char* pattern;
    bool valid;
    const char* frame7;
  };
  const Case cases[] = {{"frame-%04d.png", true, "frame-0007.png"}, {"%d.png", true, "7.png"},
                        {"100%%-%03d.png", true, "100%-007.png"},   {"f.png", false, ""},
                        {"f-%d-%d.png", false, ""},                 {"f-%s.png", false, ""},
                        {"f-%010d.png", false, ""}};
  for (const Case& c : cases) {
    NumberedName name;
    EXPECT_EQ(NumberedName::parse(c.pattern, name), c.valid) << c.pattern;
    if (c.valid) {
      EXPECT_EQ(name.format(7), c.frame7) << c.pattern;
    }
  }
}

}  // namespace
}  // namespace lmr::lmrexport
