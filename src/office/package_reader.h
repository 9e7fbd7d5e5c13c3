// The ZIP archive in which DOCX and XLSX files keep their parts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

struct zip;

namespace office {

/// Part names are matched without regard to case.
class PackageReader {
 public:
  /// The bytes must outlive the reader.
  static Result<PackageReader> open(std::string_view bytes);

  bool holds(std::string_view name) const;

  /// Fails for a part that is missing, damaged, encrypted or too large.
  Result<std::string> read(std::string_view name);

 private:
  explicit PackageReader(zip* archive);

  std::unique_ptr<zip, void (*)(zip*)> archive_;
  std::map<std::string, std::uint64_t> positions_;
  size_t inflated_ = 0;
};

}  // namespace office
