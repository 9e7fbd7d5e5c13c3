#include "company/template_scan.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/timestamp.h"
#include "company/template_analysis.h"
#include "company/template_index.h"
#include "office/document_text.h"

namespace company_templates {
namespace {

constexpr size_t MIN_TEXT_CHARS = 20;

/// What came of one file.
struct Finding {
  std::string file;
  /// The entry that already has the file's content, or a new one.
  Result<TemplateEntry> entry;
  bool is_new = false;
};

/// Hidden files, the index, and the lock files of office programs are none.
bool is_candidate(const std::string& name) {
  return !name.starts_with('.') && !name.starts_with('_') && !name.starts_with("~$") &&
         office::text_reader_for(name);
}

Result<std::vector<std::string>> list_candidates(const fs::path& root) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator item(root, error); item != fs::directory_iterator(); item.increment(error)) {
    // The folder may be shared, and a link in it could lead to any document the user can read.
    std::error_code ignored;
    if (item->is_symlink(ignored)) continue;
    if (std::string name = item->path().filename(); is_candidate(name)) names.push_back(std::move(name));
  }
  if (error) return fail(files::os_error(error.value()));
  std::ranges::sort(names);
  return names;
}

/// 0 for an id that is not "T" and a number.
std::uint32_t id_number(std::string_view id) {
  if (!id.starts_with('T')) return 0;
  id.remove_prefix(id.starts_with("T+") ? 2 : 1);
  return numbers::parse<std::uint32_t>(id).value_or(0);
}

std::string next_id(const Entries& entries) {
  std::uint64_t highest = 0;
  for (const TemplateEntry& entry : entries) highest = std::max<std::uint64_t>(highest, id_number(entry.id));
  return fmt::format("T{:02}", highest + 1);
}

/// Gives the entry its id and appends it, in place of the one for the file's earlier content.
void admit(Entries& entries, TemplateEntry& entry) {
  const auto earlier = std::ranges::find(entries, entry.file, &TemplateEntry::file);
  if (earlier != entries.end()) entries.erase(earlier);
  entry.id = next_id(entries);
  entry.is_default = entries.empty();
  entries.push_back(entry);
}

const TemplateEntry* find_by_hash(const Entries& entries, const std::string& hash) {
  const auto found = std::ranges::find(entries, hash, &TemplateEntry::fileHash);
  return found == entries.end() ? nullptr : &*found;
}

Result<TemplateEntry> make_entry(const Analyst& analyst, const std::string& file, std::string_view bytes) {
  const Result<std::string> content = office::text_reader_for(file)(bytes);
  if (!content) return fail("파싱 실패: {}", content.error());
  if (text::char_count(text::trim(*content)) < MIN_TEXT_CHARS) {
    return fail("텍스트가 너무 짧음 (파싱 결과 < {}자)", MIN_TEXT_CHARS);
  }
  Result<TemplateAnalysis> analysis = analyze(analyst, file, *content);
  if (!analysis) return fail("AI 분석 실패: {}", analysis.error());
  return TemplateEntry{.file = file,
                       .name = std::move(analysis->name),
                       .styleGuide = std::move(analysis->guide),
                       .fileHash = sha256_hex(bytes),
                       .ingestedAt = timestamp::utc(),
                       .bytes = bytes.size()};
}

Finding examine(const Analyst& analyst, const fs::path& root, const std::string& file, const Entries& known) {
  // The index could not hold such a name, and so never find the file again.
  if (!text::is_utf8(file)) return {text::lossy(file), fail("파일 이름이 UTF-8이 아닙니다")};
  const Result<std::string> bytes = files::read_below(root, file);
  if (!bytes) return {file, fail(bytes.error())};
  if (const TemplateEntry* same = find_by_hash(known, sha256_hex(*bytes))) return {file, *same};
  Result<TemplateEntry> entry = make_entry(analyst, file, *bytes);
  const bool is_new = entry.has_value();
  return {file, std::move(entry), is_new};
}

/// Brings a finding into the index as it is now, and up to date with it: meanwhile another scan may have
/// taken the same content in, or the user may have removed the file.
void merge(Finding& finding, const fs::path& root, Entries& entries) {
  if (!finding.entry) return;
  std::error_code ignored;
  if (const TemplateEntry* same = find_by_hash(entries, finding.entry->fileHash)) {
    finding = {finding.file, *same};
  } else if (!fs::exists(root / finding.file, ignored)) {
    finding = {finding.file, fail(files::os_error(ENOENT))};
  } else if (finding.is_new) {
    admit(entries, *finding.entry);
  }
}

Json report(const std::vector<Finding>& findings, size_t total, const fs::path& root) {
  Entries added;
  Json skipped = Json::array();
  Json errors = Json::array();
  for (const auto& [file, entry, is_new] : findings) {
    if (!entry) {
      errors.push_back({{"file", file}, {"error", entry.error()}});
    } else if (is_new) {
      added.push_back(*entry);
    } else {
      skipped.push_back({{"file", file}, {"reason", "already-ingested"}, {"id", entry->id}});
    }
  }
  return {{"added", entries_to_json(added)},
          {"skipped", skipped},
          {"errors", errors},
          {"total", total},
          {"root", files::display(root)}};
}

}  // namespace

Result<Json> scan(const std::string& provider, const std::optional<std::string>& model) {
  // The user may choose another root while the LLM is at work; the findings belong to this one.
  const fs::path root = TRY(ensure_root());
  const std::vector<std::string> candidates = TRY(list_candidates(root));

  Entries known = load_index(root);
  std::vector<Finding> findings;
  for (const std::string& file : candidates) {
    Finding& finding = findings.emplace_back(examine({provider, model}, root, file, known));
    if (finding.is_new) admit(known, *finding.entry);
  }

  size_t total = 0;
  const auto merge_all = [&](Entries& entries) -> Result<> {
    for (Finding& finding : findings) merge(finding, root, entries);
    total = entries.size();
    return {};
  };
  TRY(edit_index(merge_all, root));
  return report(findings, total, root);
}

std::string sha256_hex(std::string_view bytes) {
  return crypto::to_hex(crypto::sha256(bytes));
}

}  // namespace company_templates
