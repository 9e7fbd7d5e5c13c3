// Reading XML as a stream of events. A tree of a large sheet would take ten times the sheet's size.
#pragma once

#include <string_view>

#include "base/result.h"

namespace office {

/// Names come without their namespace prefix, which each program chooses for itself.
class XmlElement {
 public:
  XmlElement(const char* name, const char** attributes);

  std::string_view name() const { return name_; }

  /// Empty when it is absent.
  std::string_view attribute(std::string_view name) const;

 private:
  std::string_view name_;
  const char** attributes_;
};

/// A failure ends the reading.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;

  virtual Result<> start(const XmlElement& element) = 0;
  virtual Result<> end(std::string_view /*name*/) { return {}; }
  /// One text may arrive in several pieces.
  virtual void characters(std::string_view /*piece*/) {}
};

/// Refuses what is not well formed, deep nesting, and document types, whose entities could expand without
/// end.
Result<> read_xml(std::string_view document, XmlHandler& handler);

}  // namespace office
