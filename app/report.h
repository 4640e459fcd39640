#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/report_file.h"
#include "app/report_page.h"
#include "catalogue/catalogue.h"
#include "checks/calculation_log.h"
#include "checks/design_loads.h"
#include "console/session_recorder.h"
#include "console/terminal/terminal.h"

namespace meldrok {

// The record of a calculation that `--report FILE` asks for, taking down the
// session's screens as they are written: the plain transcript, byte for
// byte what a screen that is not a terminal gets; or, for a FILE ending in
// .html or .htm, one self-contained page with the screens, a drawing of
// each profile announced with its stress diagrams, and a summary of the
// final choice.
class Report final : public SessionRecorder {
 public:
  // Prepares FILE, a page with `title` where it asks for one; false, with
  // what failed (UTF-8), when it cannot be.
  bool open(const std::string& name, const TitleBlock& title, Terminal& terminal,
            std::string& problem);
  // The temporary file that becomes FILE, while there is one.
  [[nodiscard]] std::string temporaryName() const { return file_.temporaryName(); }
  // FILE is complete and in place.
  [[nodiscard]] bool written() const { return file_.written(); }

  void text(std::string_view utf8) override;
  void cleared() override;
  void lineRead(std::string_view line, bool pause) override;

  // Writes what is left and puts FILE in place; run-time error 101 when the
  // file cannot be written.
  void finish(const DesignLoads& loads, const ProfileCatalogue& catalogue,
              const CalculationLog& log, const RunEnding& ending);

 private:
  void write(std::string_view bytes);
  void endPartial();
  void add(ScreenLine line);

  ReportFile file_;
  bool page_ = false;
  TitleBlock title_;
  std::time_t started_ = 0;
  std::string pending_;  // transcript bytes not yet written
  // For the page: the screens as lines, the first 2,000 of them only.
  std::vector<Screen> screens_;
  std::string partial_;
  std::size_t kept_ = 0;
  std::size_t leftOut_ = 0;
};

}  // namespace meldrok
