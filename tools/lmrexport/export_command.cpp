/*
 * Parses the arguments, prints help, or runs one export in this process and turns its result into
 * messages and an exit status. A batch is passed to runBatch instead.
 */
#include "tools/lmrexport/export_command.h"

#include <chrono>
#include <filesystem>

#include "tools/lmrexport/batch_command.h"
#include "tools/lmrexport/exit_status.h"
#include "tools/lmrexport/ffmpeg_support.h"
#include "tools/lmrexport/movie_export.h"
#include "tools/lmrexport/options.h"
#include "tools/lmrexport/progress_bar.h"

namespace lmr::lmrexport {

namespace {

int exportOne(const Options& options, std::ostream& err) {
  OutputRequest request;
  request.format = options.format;
  request.path = options.outputPath;
  // For a picture sequence the output path is a pattern: its folder becomes the request's path,
  // and its file name is parsed into the numbered names. A bare name has an empty parent path.
  if (request.format == OutputFormat::PngSequence) {
    // The folder, and the numbered names of the pictures in it.
    const std::filesystem::path pattern(options.outputPath);
    request.path = pattern.parent_path().string();
    NumberedName::parse(pattern.filename().string(), request.names);
  }
  ExportSettings settings = options.settings;
  // A timeout of zero or less sets no deadline.
  if (options.timeoutSeconds > 0) {
    settings.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  }
  // The progress bar draws only when messages are not quieted and a terminal is attached.
  ProgressBar progress(err, !options.quiet && ProgressBar::terminalAttached(), "frames");
  const ExportResult result = exportMovie(options.moviePath, {request}, settings, &progress);
  const std::string& movie = options.moviePath;
  // For a file that is no movie only the reason is printed, prefixed with the movie's path.
  if (result.status == ExitNotAMovie) {
    err << movie << ": " << result.error << "\n";
    return result.status;
  }
  // Warnings are always printed; notes are printed only without --quiet.
  if (!result.error.empty()) err << "lmrexport: " << result.error << "\n";
  for (const std::string& warning : result.warnings) err << movie << ": " << warning << "\n";
  if (!options.quiet) {
    for (const std::string& note : result.notes) err << movie << ": " << note << "\n";
  }
  return result.status;
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  std::string problem;
  if (!parseArguments(args, options, problem)) {
    err << "lmrexport: " << problem << "\n" << UsageLine;
    return ExitUsage;
  }
  if (options.help) {
    out << HelpText;
    return ExitWritten;
  }
  // FFmpeg's logging is quieted only once an export or batch will run, after help and usage errors
  // have returned.
  quietFfmpegLogging();
  return options.batch() ? runBatch(options, out, err) : exportOne(options, err);
}

}  // namespace lmr::lmrexport
