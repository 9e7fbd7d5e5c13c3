/*
 * Builds compound files and BIFF workbook streams byte by byte, and hands real conversions to
 * LibreOffice. xls_stream_of joins records made by biff_record into a workbook stream, which
 * compound_file_of can then wrap as one of its streams. compound_file_of collects sectors in two
 * Chains, one of 512-byte and one of 64-byte sectors, and stores the short one inside the big one.
 * The header comes last, because it names sectors whose places are known just when all chains are
 * laid out.
 */
#include "support/office_files.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "support/libreoffice.h"

namespace test {
namespace {

constexpr std::uint32_t FREE = 0xFFFFFFFF;
constexpr std::uint32_t END_OF_CHAIN = 0xFFFFFFFE;
constexpr std::uint32_t TABLE_SECTOR = 0xFFFFFFFD;
constexpr size_t SECTOR_BYTES = 512;
constexpr size_t SHORT_SECTOR_BYTES = 64;
constexpr size_t SHORT_STREAM_LIMIT = 4096;
constexpr size_t ENTRY_BYTES = 128;
constexpr size_t HEADER_TABLE_SECTORS = 109;

// Replaces four bytes in place, so `bytes` must already reach to at + 4 or it would grow.
void put32(std::string& bytes, size_t at, std::uint32_t number) {
  bytes.replace(at, 4, le32(number));
}

/// Sectors of one size, each chain of them linked in an allocation table.
class Chains {
 public:
  explicit Chains(size_t sector_bytes) : sector_bytes_(sector_bytes) {}

  /// The first sector of the chain that holds `content`.
  std::uint32_t add(std::string_view content) {
    // An empty stream takes no sector, and its start is the end mark itself.
    if (content.empty()) return END_OF_CHAIN;
    const auto first = static_cast<std::uint32_t>(table_.size());
    const size_t sectors = (content.size() + sector_bytes_ - 1) / sector_bytes_;
    // Each table entry names the next sector of its chain. With 512-byte sectors, 1100 bytes added
    // when the table has 5 entries take 3 sectors, and the entries 5, 6 and 7 become 6, 7 and
    // END_OF_CHAIN.
    for (size_t sector = 1; sector <= sectors; ++sector) {
      table_.push_back(sector < sectors ? first + sector : END_OF_CHAIN);
    }
    sectors_.append(content);
    // Zeros fill the last sector, so that sectors_ stays exactly as long as the table says and the
    // next chain starts on a boundary.
    sectors_.resize(table_.size() * sector_bytes_, '\0');
    return first;
  }

  /// Sectors that belong to no chain, such as those of the allocation table itself.
  void mark(size_t count, std::uint32_t mark) {
    table_.insert(table_.end(), count, mark);
    sectors_.resize(table_.size() * sector_bytes_, '\0');
  }

  size_t count() const { return table_.size(); }
  const std::string& sectors() const { return sectors_; }

  /// The table, filled to whole sectors of the big size.
  std::string table() const {
    std::string bytes;
    for (const std::uint32_t next : table_) bytes += le32(next);
    // The filling of 0xFF bytes reads as FREE entries. An empty table stays empty.
    bytes.resize((bytes.size() + SECTOR_BYTES - 1) / SECTOR_BYTES * SECTOR_BYTES, '\xFF');
    return bytes;
  }

  /// Writes `bytes` over the sectors from `sector` on.
  void overwrite(std::uint32_t sector, std::string_view bytes) {
    sectors_.replace(sector * sector_bytes_, bytes.size(), bytes);
  }

 private:
  size_t sector_bytes_;
  std::vector<std::uint32_t> table_;
  std::string sectors_;
};

// One 128-byte entry of the directory. The name becomes UTF-16 by writing every second byte, which
// is right for ASCII alone, and its stored length counts bytes with the closing zero: "Book" gives
// 10. The field has room for 31 characters.
std::string directory_entry(std::string_view name, std::uint8_t kind, std::uint32_t right,
                            std::uint32_t child, std::uint32_t start, std::uint64_t size) {
  std::string entry(ENTRY_BYTES, '\0');
  for (size_t at = 0; at < name.size(); ++at) entry[2 * at] = name[at];
  entry.replace(64, 2, le16(static_cast<std::uint16_t>(2 * (name.size() + 1))));
  entry[66] = static_cast<char>(kind);
  entry[67] = 1;  // Black: a tree of one branch is still a tree.
  put32(entry, 68, FREE);
  put32(entry, 72, right);
  put32(entry, 76, child);
  put32(entry, 116, start);
  put32(entry, 120, static_cast<std::uint32_t>(size));
  put32(entry, 124, static_cast<std::uint32_t>(size >> 32));
  return entry;
}

/// The order of the directory's tree: shorter names first, then by their capitals.
bool sorts_before(const CompoundStream& one, const CompoundStream& other) {
  if (one.name.size() != other.name.size()) return one.name.size() < other.name.size();
  return text::to_upper(one.name) < text::to_upper(other.name);
}

// The data is 16 bytes long for BIFF8 and 8 for the older version, which xls_stream_of allows for
// by measuring the finished record.
std::string bof(std::uint16_t version, std::uint16_t kind) {
  std::string data = le16(version) + le16(kind) + le16(0x0DBB) + le16(0x07CC);
  if (version == BIFF8) data += le32(0) + le32(0x0600);
  return biff_record(Biff::Bof, data);
}

const std::string EOF_RECORD = biff_record(Biff::Eof, "");

/// LibreOffice, the outside witness of these files, takes no cell from the record right after a sheet's BOF.
/// A sheet of Excel's has other records first, such as this one.
const std::string DEFAULT_COLUMN_WIDTH = biff_record(Biff::DefaultColumnWidth, le16(8));

}  // namespace

void convert(std::string_view filter, const std::vector<std::string>& files) {
  const Result<> converted = libreoffice_convert(filter, files);
  ASSERT_TRUE(converted) << converted.error();
}

std::string le16(std::uint16_t number) {
  return {static_cast<char>(number), static_cast<char>(number >> 8)};
}

std::string le32(std::uint32_t number) {
  return le16(static_cast<std::uint16_t>(number)) + le16(static_cast<std::uint16_t>(number >> 16));
}

std::string compound_file_of(const std::vector<CompoundStream>& unsorted, size_t short_container_shortfall) {
  std::vector<CompoundStream> streams = unsorted;
  std::ranges::sort(streams, sorts_before);

  Chains sectors(SECTOR_BYTES);
  Chains short_sectors(SHORT_SECTOR_BYTES);
  std::string directory;
  for (size_t entry = 1; entry <= streams.size(); ++entry) {
    const std::string& content = streams[entry - 1].content;
    // A stream of 4095 bytes goes to the short sectors and one of 4096 to the big ones. The same
    // limit is written in the header, so a reader chooses the same table.
    const std::uint32_t start =
        content.size() < SHORT_STREAM_LIMIT ? short_sectors.add(content) : sectors.add(content);
    // The root is entry 0, so the streams count from 1. Each links to the next as its right
    // neighbour, and three streams get 2, 3 and FREE. This is a valid search tree just because the
    // streams were sorted before.
    const std::uint32_t right = entry < streams.size() ? entry + 1 : FREE;
    directory += directory_entry(streams[entry - 1].name, 2, right, FREE, start, content.size());
  }
  const size_t container_bytes = short_sectors.sectors().size();
  // The short sectors are stored as one ordinary chain, so this must wait until the last short
  // stream has been added.
  const std::uint32_t container = sectors.add(short_sectors.sectors());
  const std::uint32_t short_table = sectors.add(short_sectors.count() ? short_sectors.table() : "");
  const std::uint32_t child = streams.empty() ? FREE : 1;
  // The root entry holds the start and size of the short container, so it is made after the
  // streams' entries but put before them. The min keeps a shortfall larger than the container from
  // wrapping below zero; the size is then 0.
  directory = directory_entry("Root Entry", 5, FREE, child, container,
                              container_bytes - std::min(container_bytes, short_container_shortfall)) +
              directory;
  const std::uint32_t first_directory_sector = sectors.add(directory);

  // The table covers its own sectors too.
  size_t table_sectors = 1;
  while ((sectors.count() + table_sectors) * 4 > table_sectors * SECTOR_BYTES) ++table_sectors;
  // A table sector holds 128 entries, its own included: 127 other sectors need one table sector,
  // 128 need two. The header can name 109 of them, which limits the file to 13952 sectors, about 7
  // MB.
  if (table_sectors > HEADER_TABLE_SECTORS) throw std::length_error("too large for a test's compound file");
  const auto first_table_sector = static_cast<std::uint32_t>(sectors.count());
  sectors.mark(table_sectors, TABLE_SECTOR);
  // The table's sectors are marked first, so that the copy taken here already lists them. The
  // count found above makes it fill exactly the marked sectors.
  sectors.overwrite(first_table_sector, sectors.table());

  std::string header(SECTOR_BYTES, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  // The last two numbers are the sector sizes as powers of two, 9 for 512 and 6 for 64, and must
  // agree with SECTOR_BYTES and SHORT_SECTOR_BYTES.
  header.replace(24, 10, le16(0x003E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6));
  put32(header, 44, static_cast<std::uint32_t>(table_sectors));
  put32(header, 48, first_directory_sector);
  put32(header, 56, SHORT_STREAM_LIMIT);
  put32(header, 60, short_sectors.count() ? short_table : END_OF_CHAIN);
  put32(header, 64, static_cast<std::uint32_t>(short_sectors.table().size() / SECTOR_BYTES));
  // No table sectors are listed outside the header, which the length check above guarantees.
  put32(header, 68, END_OF_CHAIN);
  for (size_t position = 0; position < HEADER_TABLE_SECTORS; ++position) {
    put32(header, 76 + 4 * position,
          position < table_sectors ? first_table_sector + static_cast<std::uint32_t>(position) : FREE);
  }
  // Sector 0 follows the header directly, so sector n starts at byte 512 * (n + 1).
  return header + sectors.sectors();
}

// The length field has 16 bits and counts `data` without the four bytes of type and length, so
// `data` must be shorter than 65536 bytes.
std::string biff_record(Biff type, std::string_view data) {
  return le16(static_cast<std::uint16_t>(type)) + le16(static_cast<std::uint16_t>(data.size())) +
         std::string(data);
}

std::string xls_cell(Biff type, std::uint16_t row, std::uint16_t column, std::string_view value) {
  return biff_record(type, le16(row) + le16(column) + le16(0) + std::string(value));
}

std::string biff8_string(std::string_view text, size_t count_bytes) {
  std::u16string units;
  // next_char moves `at` forward, so the loop has no step of its own.
  for (size_t at = 0; at < text.size();) {
    const char32_t character = text::next_char(text, at);
    if (character < 0x10000) {
      units += static_cast<char16_t>(character);
    } else {
      // A character beyond 16 bits becomes a surrogate pair: U+1F600 leaves 0xF600, which gives
      // 0xD83D and 0xDE00. It then counts as two units in the length.
      units += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    }
  }
  // A single unit above 0xFF makes the whole string wide, while "é" (0xE9) still fits in one byte.
  const bool wide = std::ranges::any_of(units, [](char16_t unit) { return unit > 0xFF; });
  // A count of one byte keeps the low byte of the length, so such a string may have at most 255
  // units.
  std::string bytes = le16(static_cast<std::uint16_t>(units.size())).substr(0, count_bytes);
  bytes += static_cast<char>(wide);
  for (const char16_t unit : units) bytes += wide ? le16(unit) : std::string(1, static_cast<char>(unit));
  return bytes;
}

std::string biff5_string(std::string_view bytes, size_t count_bytes) {
  return le16(static_cast<std::uint16_t>(bytes.size())).substr(0, count_bytes) + std::string(bytes);
}

std::string xls_stream_of(std::uint16_t version, const std::vector<XlsSheet>& sheets,
                          std::string_view globals) {
  const auto entry = [&](std::uint32_t offset, const std::string& name) {
    const std::string kept_name = version == BIFF8 ? biff8_string(name, 1) : biff5_string(name, 1);
    return biff_record(Biff::BoundSheet, le32(offset) + le16(0) + kept_name);
  };
  std::string sections;
  std::vector<std::uint32_t> offsets;
  size_t global_bytes = bof(version, 0x0005).size() + globals.size() + EOF_RECORD.size();
  // Sheet entries hold the offsets of sections that come after them. An offset takes four bytes
  // whatever its value, so entries made with 0 already have their final size. For BIFF8, one sheet
  // "A" and no globals, that is 20 + 4 + 13, and the sheet's section starts at byte 37.
  for (const XlsSheet& sheet : sheets) global_bytes += entry(0, sheet.name).size();
  for (const XlsSheet& sheet : sheets) {
    offsets.push_back(static_cast<std::uint32_t>(global_bytes + sections.size()));
    sections += bof(version, 0x0010) + DEFAULT_COLUMN_WIDTH + sheet.cells + EOF_RECORD;
  }

  // The parts must follow in the order and sizes counted above, or the offsets would miss the BOF
  // of their sheets.
  std::string stream = bof(version, 0x0005) + std::string(globals);
  for (size_t position = 0; position < sheets.size(); ++position) {
    stream += entry(offsets[position], sheets[position].name);
  }
  return stream + EOF_RECORD + sections;
}

}  // namespace test
