// Office files for tests: real ones written by LibreOffice, and the smallest packages, containers and
// workbook streams that the readers take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "office/zip_writer.h"
#include "support/paths.h"
#include "support/sandbox.h"

namespace test {

inline std::string office_fixture(const std::string& name) {
  return read_file(source_path("tests/office/fixtures") / name);
}

inline std::string zip_of(const std::vector<office::ZipEntry>& entries) {
  return office::write_zip(entries).value();
}

inline std::string paragraph(const std::string& text) {
  return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

inline std::string docx_saying(const std::string& text) {
  return zip_of({{"word/document.xml", paragraph(text)}});
}

/// Converts files of the working directory with LibreOffice, the outside witness of what office files hold
/// (`libreoffice_convert`).
void convert(std::string_view filter, const std::vector<std::string>& files);

/// Little-endian numbers, as the binary formats store them.
std::string le16(std::uint16_t number);
std::string le32(std::uint32_t number);

/// A stream at the top of a compound file, with an ASCII name.
struct CompoundStream {
  std::string name;
  std::string content;
};

/// The container of the binary office formats, with 512-byte sectors. Streams shorter than 4096 bytes lie in
/// the short-stream container, whose stated size some writers give `short_container_shortfall` bytes too few.
std::string compound_file_of(const std::vector<CompoundStream>& streams,
                             size_t short_container_shortfall = 0);

/// Record types of the binary workbook format, numbered here again so that a wrong number in the reader fails
/// its tests.
enum class Biff : std::uint16_t {
  Formula = 0x0006,
  Eof = 0x000A,
  FilePass = 0x002F,
  CodePage = 0x0042,
  DefaultColumnWidth = 0x0055,
  BoundSheet = 0x0085,
  RString = 0x00D6,
  Number = 0x0203,
  Label = 0x0204,
  BoolErr = 0x0205,
  String = 0x0207,
  Rk = 0x027E,
  Excel4Bof = 0x0409,
  Bof = 0x0809,
};

/// The version in a BOF record: Excel 97 and later, or Excel 5.0 and 95.
inline constexpr std::uint16_t BIFF8 = 0x0600;
inline constexpr std::uint16_t BIFF5 = 0x0500;

std::string biff_record(Biff type, std::string_view data);

/// A cell record: its place, a format index of 0, then `value`.
std::string xls_cell(Biff type, std::uint16_t row, std::uint16_t column, std::string_view value);

/// A UTF-8 text as Excel 97 stores it: its length in a number of `count_bytes`, its flags, then one byte for
/// each character when all of them fit, else UTF-16.
std::string biff8_string(std::string_view text, size_t count_bytes = 2);

/// Bytes in the workbook's code page, as Excel 5.0 and 95 store them, after their length.
std::string biff5_string(std::string_view bytes, size_t count_bytes = 2);

/// A sheet of a workbook stream: its name in the form of the stream's version, and the records of its cells.
struct XlsSheet {
  std::string name;
  std::string cells;
};

/// A workbook stream of `version`: the global section with `globals` and a sheet entry for each of `sheets`,
/// then the section of each sheet.
std::string xls_stream_of(std::uint16_t version, const std::vector<XlsSheet>& sheets,
                          std::string_view globals = "");

}  // namespace test
