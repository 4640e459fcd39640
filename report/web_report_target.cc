// A web page's reports: kept in the program's memory and handed to the page
// whole when complete, for it to offer them to open or save. The page has
// no file system: nothing is written anywhere else, and a report is never
// half there.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "report/report_target.h"

namespace meldrok {
namespace {

// clang-format off
EM_JS(void, pageReport, (const char* name, const char* bytes, int size), {
  Module.meldrokPage.report(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

class PageTarget final : public ReportTarget {
 public:
  explicit PageTarget(std::string name) : name_(std::move(name)) {}
  [[nodiscard]] bool renamedIntoPlace() const override { return true; }
  void write(std::string_view bytes, bool /*patient*/) override { bytes_ += bytes; }
  void commit() override {
    pageReport(name_.c_str(), bytes_.data(), static_cast<int>(bytes_.size()));
  }
  void discard() override { bytes_.clear(); }
  [[nodiscard]] std::string temporaryPath() const override { return {}; }

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace

// The page keeps a run's answers itself.
std::string keptAnswersPath() {
  return {};
}
bool replaceKeptFile(const std::string& /*path*/, std::string_view /*bytes*/, Console& /*console*/,
                     std::string& /*problem*/) {
  return false;
}
bool readKeptFile(const std::string& /*path*/, std::string& /*bytes*/, Console& /*console*/,
                  std::string& /*problem*/) {
  return false;
}
bool removeKeptFile(const std::string& /*path*/, std::string& /*problem*/) {
  return true;
}

std::unique_ptr<ReportTarget> openReportTarget(const std::string& name, Console& /*console*/,
                                               std::string& /*problem*/) {
  return std::make_unique<PageTarget>(name);
}

}  // namespace meldrok
