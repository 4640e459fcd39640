#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/report_file.h"
#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/session_recorder.h"

namespace meldrok {

// The record of a calculation that `--report FILE` asks for: the plain
// transcript of the session, byte for byte what a screen that is not a
// terminal gets; or, for a FILE ending in .html or .htm, one self-contained
// page with the screens, a drawing of each profile announced with its stress
// diagrams, and a summary of the final choice. FILE appears only when the
// run has ended, whichever way it ended.
class Report {
 public:
  Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report();

  // Creates FILE's temporary file; false, with the reason, when it cannot be.
  bool open(const std::string& path, std::string& reason);

  // What takes down the session's screens as they are written.
  SessionRecorder& recorder();

  // Writes what is left and puts FILE in place; run-time error 101 when the
  // file cannot be written.
  void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
              const CalculationLog& log, const RunEnding& ending);

  // A FILE name that asks for the HTML page.
  static bool wantsHtml(const std::string& path);

  class Recorder;  // the transcript's or the page's, in report.cc

 private:
  ReportFile file_;
  std::unique_ptr<Recorder> recorder_;
  std::time_t started_ = 0;
};

}  // namespace meldrok
