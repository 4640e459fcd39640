#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_time_error.h"
#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/console.h"
#include "console/session_recorder.h"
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
                                      Console& console, std::string& problem);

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

// The reports of a run, each taking down the same session.
class Reports final : public SessionRecorder {
 public:
  // A report of `name` with `title`; false, with the line to report, when
  // it cannot be made.
  bool add(const std::string& name, const TitleBlock& title, Console& console,
           std::string& problem);
  [[nodiscard]] bool empty() const { return reports_.empty(); }
  // Every report is complete and in place.
  [[nodiscard]] bool written() const;
  // A report's temporary file, while there is one.
  [[nodiscard]] std::string temporaryName() const;

  void text(std::string_view utf8) override;
  void cleared() override;
  void lineRead(std::string_view line, bool pause) override;
  void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
              const CalculationLog& log, const RunEnding& ending);

 private:
  std::vector<std::unique_ptr<Report>> reports_;
};

}  // namespace meldrok
