#pragma once

#include <string>
#include <string_view>

namespace meldrok {

// A file written beside its final name and renamed into place only when it
// is complete, so that the name never holds half a file.
class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();  // a file neither kept nor discarded is removed

  // Creates the temporary file beside `path`; false, with the reason, when
  // it cannot be.
  bool open(const std::string& path, std::string& reason);
  // All of `bytes`, or run-time error 101.
  void write(std::string_view bytes);
  // Complete: closed and put in place (run-time error 101 when it cannot be).
  void keep();
  void discard();

 private:
  std::string path_;
  std::string temporary_;
  void* handle_ = nullptr;  // the platform's own: a descriptor or a HANDLE
  bool open_ = false;
};

}  // namespace meldrok
