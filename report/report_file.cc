#include "report/report_file.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/run_time_error.h"
#include "report/quoted_name.h"

namespace meldrok {
namespace {

// A report for a pipe or a device waits for the end of the run in memory up
// to this size, then goes out as it comes.
constexpr std::size_t kHoldAtMost = std::size_t{1} << 20;
// A temporary file takes the report in pieces of this size.
constexpr std::size_t kFilePiece = std::size_t{16} << 10;

}  // namespace

void failWrite(const std::string& reason) {
  throw RunTimeError::explained(kWriteFailed, reason);
}

bool ReportFile::open(const std::string& name, Console& console, std::string& problem) {
  shownName_ = quotedName(console.keysAsUtf8(name));
  target_ = openReportTarget(name, console, problem);
  return target_ != nullptr;
}

void ReportFile::write(std::string_view bytes) {
  if (!target_ || failed_) {
    return;
  }
  held_ += bytes;
  if (held_.size() >= (target_->renamedIntoPlace() ? kFilePiece : kHoldAtMost)) {
    writeOut(true);
  }
}

void ReportFile::writeOut(bool patient) {
  try {
    target_->write(held_, patient);
    held_.clear();
  } catch (const RunTimeError& error) {
    failed(error);
  }
}

void ReportFile::commit(bool patient) {
  if (!target_ || failed_) {
    return;
  }
  if (!held_.empty()) {
    writeOut(patient);
  }
  try {
    target_->commit();  // what the commit kept, it has said where
  } catch (const RunTimeError& error) {
    failed(error);
  }
  target_.reset();
  written_ = true;
}

// Nothing more is kept; a signal that ended a wait ends the run as it is.
void ReportFile::failed(const RunTimeError& error) {
  failed_ = true;
  discard();
  if (error.signalNumber() != 0) {
    throw RunTimeError::bySignal(
        error.signalNumber(), error.code(),
        "meldrok: отчет " + shownName_ + " не записан до конца: запись оборвана сигналом");
  }
  throw RunTimeError::explained(kWriteFailed,
                                "meldrok: отчет " + shownName_ + " не записан: " + error.message());
}

void ReportFile::discard() {
  if (target_) {
    target_->discard();
    target_.reset();
  }
}

std::string windowsRefuses(std::string_view name) {
  // The \\?\ of a long path and a drive's colon ("C:") are their own.
  if (name.starts_with(R"(\\?\)")) {
    name.remove_prefix(4);
  }
  if (name.size() >= 2 && name[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(name[0])) != 0) {
    name.remove_prefix(2);
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return byte < 0x20 ? "в имени управляющий символ, а Windows его не допускает"
                         : std::string("в имени знак ") + c + ", а Windows его не допускает";
    }
  }
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                        "NUL", "CONIN$", "CONOUT$"};
  // The ports' numbers, the superscript ones among them.
  constexpr std::array<std::string_view, 12> kPorts = {"1", "2", "3", "4", "5", "6",
                                                       "7", "8", "9", "¹", "²", "³"};
  for (std::size_t at = 0; at <= name.size();) {
    const std::size_t end = std::min(name.find_first_of("/\\", at), name.size());
    std::string_view part = name.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == "." || part == "..") {
      continue;
    }
    if (part.back() == '.' || part.back() == ' ') {
      return "имя кончается точкой или пробелом, а Windows их отбрасывает";
    }
    std::string stem(part.substr(0, part.find('.')));
    while (!stem.empty() && stem.back() == ' ') {
      stem.pop_back();
    }
    for (char& c : stem) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const bool numbered = (stem.starts_with("COM") || stem.starts_with("LPT")) &&
                          std::find(kPorts.begin(), kPorts.end(), stem.substr(3)) != kPorts.end();
    if (numbered || std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) {
      return "имя " + stem + " в Windows принадлежит устройству";
    }
  }
  return {};
}

}  // namespace meldrok
