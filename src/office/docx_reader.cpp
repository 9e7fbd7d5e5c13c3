// Three kinds of tag carry all the text of a WordprocessingML part, so one pass over the tags does without a
// tree, however large or deeply nested the part is.
#include <algorithm>
#include <vector>

#include "base/text.h"
#include "office/document_text.h"
#include "office/package_reader.h"

namespace office {
namespace {

constexpr std::string_view PARTS[] = {"word/document.xml", "word/header1.xml", "word/header2.xml",
                                      "word/footer1.xml", "word/footer2.xml"};

/// Takes from `rest` what stands before `end`, and `end` itself; all of it when there is no `end`.
std::string_view take_until(std::string_view& rest, std::string_view end) {
  const std::string_view taken = rest.substr(0, rest.find(end));
  rest.remove_prefix(std::min(rest.size(), taken.size() + end.size()));
  return taken;
}

/// Takes the inside of a tag, whose attribute values may hold ">".
std::string_view take_tag(std::string_view& rest) {
  size_t end = 0;
  for (char quote = 0; end < rest.size() && (quote || rest[end] != '>'); ++end) {
    if (rest[end] == quote) {
      quote = 0;
    } else if (!quote && (rest[end] == '"' || rest[end] == '\'')) {
      quote = rest[end];
    }
  }
  const std::string_view tag = rest.substr(0, end);
  rest.remove_prefix(std::min(rest.size(), end + 1));
  return tag;
}

bool take_prefix(std::string_view& rest, std::string_view prefix) {
  if (!rest.starts_with(prefix)) return false;
  rest.remove_prefix(prefix.size());
  return true;
}

/// Takes what follows an ampersand and returns the character that the two stand for.
char take_reference(std::string_view& rest) {
  if (take_prefix(rest, "lt;")) return '<';
  if (take_prefix(rest, "gt;")) return '>';
  if (take_prefix(rest, "quot;")) return '"';
  if (take_prefix(rest, "apos;")) return '\'';
  take_prefix(rest, "amp;");
  return '&';
}

void append_unescaped(std::string& out, std::string_view rest) {
  for (size_t at = rest.find('&'); at != rest.npos; at = rest.find('&')) {
    out += take_until(rest, "&");
    out += take_reference(rest);
  }
  out += rest;
}

/// An office program writes some content twice, in a new form and an old one for older readers, such as a
/// text box as DrawingML and as VML: one form of each is read, the first, for its text is the same.
class Alternatives {
 public:
  /// Whether the text of what follows this tag is read.
  bool reads_after(std::string_view name, bool closes_itself) {
    if (closes_itself) return !skipping_from_;
    if (name == "mc:AlternateContent") {
      taken_.push_back(false);
    } else if (name == "/mc:AlternateContent") {
      if (!taken_.empty()) taken_.pop_back();
      if (skipping_from_ > taken_.size()) skipping_from_ = 0;
    } else if ((name == "mc:Choice" || name == "mc:Fallback") && !skipping_from_ && !taken_.empty()) {
      if (taken_.back()) skipping_from_ = taken_.size();
      taken_.back() = true;
    } else if ((name == "/mc:Choice" || name == "/mc:Fallback") && skipping_from_ == taken_.size()) {
      skipping_from_ = 0;
      return true;
    }
    return !skipping_from_;
  }

 private:
  /// For each open alternate content, whether one of its forms has been read.
  std::vector<bool> taken_;
  /// The depth of the alternate content whose other form is being passed over, or 0.
  size_t skipping_from_ = 0;
};

void append_part(std::string& out, std::string_view rest) {
  bool in_text = false;
  Alternatives alternatives;
  while (!rest.empty()) {
    const std::string_view content = take_until(rest, "<");
    if (in_text) append_unescaped(out, content);

    if (take_prefix(rest, "!--")) {
      take_until(rest, "-->");
    } else if (take_prefix(rest, "![CDATA[")) {
      const std::string_view literal = take_until(rest, "]]>");
      if (in_text) out += literal;
    } else {
      const std::string_view tag = take_tag(rest);
      const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/", 1));
      const bool reads = alternatives.reads_after(name, tag.ends_with('/'));
      in_text = reads && name == "w:t" && !tag.ends_with('/');
      if (reads && name == "w:tab") out += '\t';
      if (reads && name == "/w:p") out += '\n';
    }
  }
}

/// Without blanks at the ends of lines, and with at most one empty line in a row.
std::string tidy(std::string_view raw) {
  std::string out;
  for (const char c : raw) {
    if (c == '\n') {
      out.erase(out.find_last_not_of(" \t") + 1);
      if (out.ends_with("\n\n")) continue;
    }
    out += c;
  }
  return out;
}

std::unexpected<std::string> fail_to_open(std::string_view cause) {
  return fail("docx(zip) 열기 실패: {}", cause);
}

}  // namespace

Result<std::string> docx_text(std::string_view bytes) {
  Result<PackageReader> package = PackageReader::open(bytes);
  if (!package) return fail_to_open(package.error());

  std::string raw;
  for (const std::string_view name : PARTS) {
    if (!package->holds(name)) continue;
    const Result<std::string> part = package->read(name);
    if (!part) return fail_to_open(part.error());
    if (!text::is_utf8(*part)) continue;
    append_part(raw, *part);
    raw += '\n';
  }
  if (raw.empty()) return fail("document.xml 없음");
  return tidy(raw);
}

}  // namespace office
