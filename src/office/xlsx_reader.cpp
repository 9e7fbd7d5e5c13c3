// Finding the sheets of an XLSX package.
#include <map>

#include "office/limits.h"
#include "office/package_reader.h"
#include "office/workbook.h"
#include "office/xlsx_cells.h"
#include "office/xml_reader.h"

namespace office {
namespace {

struct SheetEntry {
  std::string name;
  std::string relationship;
};

struct SheetListHandler : XmlHandler {
  Result<> start(const XmlElement& element) override {
    if (element.name() != "sheet") return {};
    if (sheets.size() == Workbook::MAX_SHEETS) return fail_too_large();
    sheets.push_back({std::string(element.attribute("name")), std::string(element.attribute("id"))});
    return {};
  }

  std::vector<SheetEntry> sheets;
};

struct RelationshipsHandler : XmlHandler {
  Result<> start(const XmlElement& element) override {
    constexpr size_t MAX_NAME_BYTES = 1024;
    const std::string_view target = element.attribute("Target");
    if (element.name() != "Relationship" || target.size() > MAX_NAME_BYTES) return {};
    const std::string part =
        target.starts_with('/') ? std::string(target.substr(1)) : std::string("xl/").append(target);
    parts[std::string(element.attribute("Id"))] = part;
    if (element.attribute("Type").ends_with("/sharedStrings")) shared_strings = part;
    return {};
  }

  /// By the relationship's id.
  std::map<std::string, std::string> parts;
  std::string shared_strings = "xl/sharedStrings.xml";
};

class XlsxWorkbook : public Workbook {
 public:
  explicit XlsxWorkbook(PackageReader package) : package_(std::move(package)) {}

  Result<> load() {
    TRY(read_xml(TRY(package_.read("xl/workbook.xml")), list_));
    TRY(read_xml(TRY(package_.read("xl/_rels/workbook.xml.rels")), relationships_));
    if (package_.holds(relationships_.shared_strings)) {
      shared_strings_ = TRY(read_shared_strings(TRY(package_.read(relationships_.shared_strings))));
    }
    return {};
  }

  size_t sheet_count() const override { return list_.sheets.size(); }
  std::string_view sheet_name(size_t position) const override { return list_.sheets[position].name; }

  Result<> read_sheet(size_t position, Sheet& sheet) override {
    const auto part = relationships_.parts.find(list_.sheets[position].relationship);
    if (part == relationships_.parts.end()) return fail("시트 내용 없음");
    return read_worksheet(TRY(package_.read(part->second)), shared_strings_, sheet);
  }

 private:
  PackageReader package_;
  SheetListHandler list_;
  RelationshipsHandler relationships_;
  StringTable shared_strings_;
};

}  // namespace

Result<std::unique_ptr<Workbook>> open_xlsx(std::string_view bytes) {
  auto workbook = std::make_unique<XlsxWorkbook>(TRY(PackageReader::open(bytes)));
  TRY(workbook->load());
  return workbook;
}

}  // namespace office
