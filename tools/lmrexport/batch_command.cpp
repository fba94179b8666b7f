/*
 * Exports a tree of movies in batch: it lists the tree, takes this shard's slice, skips files
 * classified as Other, and compares each movie's outputs and kept record with the movie's write
 * time to find what is stale. Each movie with work left runs in its own process through a JobPool;
 * the child returns its MovieRecord as serialized text. For a crash, a timeout or unreadable text,
 * the parent builds a failed record instead and removes the child's temporary files. It then
 * stores every record under .lmrexport so later runs can resume. At the end all records, kept or
 * new, go into a CSV and a JSON report, plus one summary line of counts.
 */
#include "tools/lmrexport/batch_command.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "tools/lmrexport/batch_tree.h"
#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/job_pool.h"
#include "tools/lmrexport/movie_record.h"
#include "tools/lmrexport/progress_bar.h"
#include "tools/lmrexport/report_writer.h"
#include "tools/lmrexport/temporary_output.h"

namespace lmr::lmrexport {

namespace fs = std::filesystem;

namespace {

// Where a batch keeps each movie's report line, for resuming.
constexpr const char* RecordFolder = ".lmrexport";

// One movie of the shard: its file, its outputs, and whether work is left.
struct BatchMovie {
  TreeFile file;
  fs::path moviePath;
  std::vector<OutputFormat> stale;  // outputs to make (none: kept whole)
  MovieRecord record;               // filled when done or kept
};

// Example: relative "a/b.lmr" gives outDir/.lmrexport/a/b.lmr.record.
fs::path recordPath(const fs::path& outDir, const std::string& relative) {
  return outDir / RecordFolder / (relative + ".record");
}

bool newerThan(const fs::path& path, fs::file_time_type time) {
  std::error_code code;
  const fs::file_time_type written = fs::last_write_time(path, code);
  // A missing file, or one whose time cannot be read, counts as not newer, so its output is
  // treated as stale.
  return !code && written > time;
}

// Bytes of a file, or of all files in a folder of pictures; -1 for none.
int64_t outputBytes(const fs::path& path) {
  std::error_code code;
  // A folder counts only the regular files directly inside it; read errors in a folder leave the
  // partial sum.
  if (fs::is_regular_file(path, code)) return static_cast<int64_t>(fs::file_size(path, code));
  if (!fs::is_directory(path, code)) return -1;
  int64_t total = 0;
  for (const auto& entry : fs::directory_iterator(path, code)) {
    std::error_code sizeCode;
    if (entry.is_regular_file(sizeCode)) total += static_cast<int64_t>(entry.file_size(sizeCode));
  }
  return total;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every output the run asks for, with the size it has on disk now.
void listOutputs(MovieRecord& record, const BatchMovie& movie, const std::vector<OutputFormat>& formats,
                 const fs::path& outDir) {
  record.outputs.clear();
  for (OutputFormat format : formats) {
    const std::string relative = outputPathFor(movie.file.outputBase, format);
    record.outputs.push_back({formatName(format), relative, outputBytes(outDir / relative)});
  }
}

// Which outputs are older than the movie, or missing; kept whole only
// with its report line beside them.
void checkOutputs(BatchMovie& movie, const std::vector<OutputFormat>& formats, const fs::path& outDir) {
  std::error_code code;
  // If the movie's own time cannot be read, `code` marks every format stale.
  const fs::file_time_type movieTime = fs::last_write_time(movie.moviePath, code);
  movie.stale.clear();
  for (OutputFormat format : formats) {
    if (code || !newerThan(outDir / outputPathFor(movie.file.outputBase, format), movieTime)) {
      movie.stale.push_back(format);
    }
  }
  const fs::path kept = recordPath(outDir, movie.file.relative);
  // Fresh outputs are kept only when the record is also newer than the movie, parses, and names
  // this same relative path; otherwise everything is redone. Example: all outputs newer but no
  // record file, so stale becomes every format.
  if (!movie.stale.empty() || !newerThan(kept, movieTime) || !parseRecord(readText(kept), movie.record) ||
      movie.record.path != movie.file.relative) {
    // When only some outputs were stale, just those are redone, and the record is rebuilt by the
    // export.
    if (movie.stale.empty()) movie.stale = formats;
    movie.record = MovieRecord{};
  }
}

// Runs in the movie's own process: the export and its report line.
std::string exportInChild(const BatchMovie& movie, const Options& options, const fs::path& outDir, int32_t threads) {
  std::vector<OutputRequest> requests;
  for (OutputFormat format : movie.stale) {
    OutputRequest request;
    request.format = format;
    request.path = (outDir / outputPathFor(movie.file.outputBase, format)).string();
    request.names = NumberedName{"", 5, ".png"};
    request.wholeFolder = true;
    requests.push_back(request);
  }
  ExportSettings settings = options.settings;
  settings.threads = threads;
  // The deadline runs from the start of this child; the pool's hard limit allows KillGraceSeconds
  // beyond it.
  if (options.timeoutSeconds > 0) {
    settings.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  }
  const ExportResult result = exportMovie(movie.moviePath.string(), requests, settings, nullptr);
  MovieRecord record;
  record.path = movie.file.relative;
  describeExport(result, record);
  // This text is what the parent's completion callback parses back into the movie's record.
  return serializeRecord(record);
}

std::string signalName(int signal) {
  const char* name = strsignal(signal);
  // The number always, and the system's name in brackets only when strsignal gives one.
  return std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
}

// A process that sent no report line: it crashed, or was ended.
MovieRecord failedRecord(const BatchMovie& movie, const JobOutcome& outcome, const Options& options) {
  MovieRecord record;
  record.path = movie.file.relative;
  std::error_code code;
  const uintmax_t size = fs::file_size(movie.moviePath, code);
  // A movie whose size cannot be read reports 0 bytes.
  record.bytes = code ? 0 : static_cast<int64_t>(size);
  record.status = StatusFailed;
  // Tested first, so a process past its time is reported as such whatever it ended with.
  if (outcome.overTime) {
    record.error = "ended after " + std::to_string(options.timeoutSeconds + KillGraceSeconds) +
                   " s: a frame did not finish within the time limit";
  } else if (outcome.signal != 0) {
    record.error = "the export crashed: signal " + signalName(outcome.signal);
  } else if (outcome.pid <= 0) {
    record.error = "no process could be started for it";
  } else {
    record.error = "the export ended without a report (exit status " + std::to_string(outcome.exitCode) + ")";
  }
  return record;
}

// Temporary outputs a crashed process left behind in the movie's folder.
void removeLeftovers(const fs::path& folder, pid_t pid) {
  // Example: pid 1234 matches dot-names containing ".part-1234-"; only entries directly in this
  // folder are removed.
  const std::string mark = ".part-" + std::to_string(pid) + "-";
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(folder, code)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] == '.' && name.find(mark) != std::string::npos) {
      std::error_code ignored;
      fs::remove_all(entry.path(), ignored);
    }
  }
}

bool writeRecord(const fs::path& path, const MovieRecord& record, std::string& error) {
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  // The record is written to the temporary path and committed only after a successful flush.
  TemporaryOutput file(path.string());
  {
    std::ofstream out(file.path(), std::ios::binary | std::ios::trunc);
    out << serializeRecord(record);
    if (!out.flush()) {
      error = "cannot write " + path.string();
      return false;
    }
  }
  return file.commit(error);
}

std::string reportName(const Options& options) {
  if (options.shards == 1) return "report";
  std::string k = std::to_string(options.shard);
  const std::string n = std::to_string(options.shards);
  // Example: shard 3 of 12 gives "report-03-of-12", padded to the digits of the shard count.
  k.insert(0, n.size() - k.size(), '0');
  return "report-" + k + "-of-" + n;
}

}  // namespace

int runBatch(const Options& options, std::ostream&, std::ostream& err) {
  const fs::path outDir = options.outputPath;
  std::error_code code;
  // The error is ignored here; is_directory decides whether the folder can be used.
  fs::create_directories(outDir, code);
  if (!fs::is_directory(outDir, code)) {
    err << "lmrexport: cannot make the output folder " << outDir.string() << "\n";
    return ExitCannotWrite;
  }
  std::vector<TreeFile> files;
  std::vector<std::string> problems;
  std::string error;
  // Only a failure to list the tree ends the run; per-file problems are printed and the batch goes
  // on.
  if (!listTree(options.batchTree, outDir.string(), files, problems, error)) {
    err << "lmrexport: " << error << "\n";
    return ExitNotAMovie;
  }
  for (const std::string& problem : problems) err << "lmrexport: " << problem << "\n";

  // The shard splits the listed files, before any are skipped as not movies, so shards may hold
  // different numbers of movies.
  const auto [first, last] = shardRange(files.size(), options.shard, options.shards);
  std::vector<BatchMovie> movies;
  for (size_t i = first; i < last; ++i) {
    BatchMovie movie{files[i], fs::path(options.batchTree) / files[i].relative, {}, {}};
    if (classifyFile(movie.moviePath.string()) == FileKind::Other) continue;
    checkOutputs(movie, options.formats, outDir);
    movies.push_back(std::move(movie));
  }
  std::vector<size_t> work;
  for (size_t i = 0; i < movies.size(); ++i) {
    if (!movies[i].stale.empty()) work.push_back(i);
  }

  const int32_t cores = std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
  const int32_t jobs = options.jobs > 0 ? options.jobs : cores;
  // Example: 8 cores and 3 jobs give each export 2 threads; 16 jobs still give 1.
  const int32_t threads = std::max(1, cores / jobs);
  const int32_t hardLimit = options.timeoutSeconds > 0 ? options.timeoutSeconds + KillGraceSeconds : 0;
  ProgressBar progress(err, !options.quiet && ProgressBar::terminalAttached(), "movies");
  // done starts at the kept count, so the bar's total includes movies kept from an earlier run.
  const int64_t kept = static_cast<int64_t>(movies.size() - work.size());
  int64_t done = kept;
  bool recordsWritten = true;
  JobPool pool(jobs, hardLimit);
  // Three callbacks per job index k: one before the job starts, the export whose string is the
  // child's text, and one with its outcome.
  pool.run(
      work.size(),
      [&](size_t k) {
        // Folders are made here, so that a crashed process leaves no doubt
        // about where its leftovers lie.
        const BatchMovie& movie = movies[work[k]];
        std::error_code ignored;
        fs::create_directories((outDir / movie.file.outputBase).parent_path(), ignored);
      },
      [&](size_t k) { return exportInChild(movies[work[k]], options, outDir, threads); },
      [&](size_t k, const JobOutcome& outcome) {
        BatchMovie& movie = movies[work[k]];
        MovieRecord& record = movie.record;
        // A non-zero exit, a signal or text that does not parse replaces anything the parse left
        // in the record.
        if (!outcome.exited || outcome.exitCode != 0 || !parseRecord(outcome.text, record)) {
          record = failedRecord(movie, outcome, options);
          removeLeftovers((outDir / movie.file.outputBase).parent_path(), outcome.pid);
        }
        // Path, time and outputs come from the parent in every case, so a failed record lists
        // whatever is on disk now.
        record.path = movie.file.relative;
        record.seconds = outcome.seconds;
        listOutputs(record, movie, options.formats, outDir);
        std::string recordError;
        if (!writeRecord(recordPath(outDir, movie.file.relative), record, recordError)) {
          err << "lmrexport: " << recordError << "\n";
          recordsWritten = false;
        }
        progress.update(++done, static_cast<int64_t>(movies.size()));
      });
  progress.finish();

  std::vector<MovieRecord> records;
  std::vector<std::string> formatNames;
  for (OutputFormat format : options.formats) formatNames.push_back(formatName(format));
  int counts[5] = {};  // written, ended early, not a movie, cannot write, failed
  for (BatchMovie& movie : movies) {
    // Kept movies get their outputs listed here; exported ones were listed when their job ended.
    if (movie.stale.empty()) listOutputs(movie.record, movie, options.formats, outDir);
    const char* const words[5] = {StatusWritten, StatusEndedEarly, StatusNotAMovie, StatusCannotWrite, StatusFailed};
    // Each record adds to at most the one count whose status word it matches.
    for (int w = 0; w < 5; ++w) counts[w] += movie.record.status == words[w];
    records.push_back(movie.record);
  }
  const std::string name = reportName(options);
  const fs::path csv = outDir / (name + ".csv");
  if (!writeReport(csv.string(), (outDir / (name + ".json")).string(), records, formatNames, options.shard == 1,
                   error)) {
    err << "lmrexport: " << error << "\n";
    return ExitCannotWrite;
  }
  if (!options.quiet) {
    err << movies.size() << " movie(s)";
    if (options.shards > 1) err << " in shard " << options.shard << " of " << options.shards;
    err << ": " << counts[0] << " written, " << counts[1] << " ended early, " << counts[2] << " not a movie, "
        << counts[3] << " cannot write, " << counts[4] << " failed";
    if (kept > 0) err << " (" << kept << " kept from an earlier run)";
    err << "; report: " << csv.string() << "\n";
  }
  // A record that could not be stored fails the run even when every export succeeded.
  if (!recordsWritten) return ExitCannotWrite;
  // Any status but written gives ExitEndedEarly; an empty shard gives ExitWritten, as 0 equals 0.
  return counts[0] == static_cast<int>(movies.size()) ? ExitWritten : ExitEndedEarly;
}

}  // namespace lmr::lmrexport
