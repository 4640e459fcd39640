#pragma once

#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/session_recorder.h"
#include "console/terminal/run_time_error.h"
#include "console/terminal/terminal.h"
#include "report/report_file.h"
#include "report/report_page.h"

namespace meldrok {

// The record of a calculation that `--report FILE` asks for, taking down the
// session's screens as they are written: for a FILE ending in .html or .htm
// one self-contained page (see calculationPage); for any other the plain
// transcript, byte for byte what a screen that is not a terminal gets, under
// a head with the title block's fields that were given.
class Report : public SessionRecorder {
 public:
  // The report FILE asks for, prepared; null, with what failed (UTF-8),
  // when it cannot be.
  static std::unique_ptr<Report> open(const std::string& name, const TitleBlock& title,
                                      Terminal& terminal, std::string& problem);

  // Writes what is left and puts FILE in place; run-time error 101 when the
  // file cannot be written.
  virtual void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
                      const CalculationLog& log, const RunEnding& ending) = 0;
  // The temporary file that becomes FILE, while there is one.
  [[nodiscard]] std::string temporaryName() const { return file_.temporaryName(); }
  // FILE is complete and in place.
  [[nodiscard]] bool written() const { return file_.written(); }

 protected:
  ReportFile file_;
};

}  // namespace meldrok
