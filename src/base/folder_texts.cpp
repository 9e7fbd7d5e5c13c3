#include "base/folder_texts.h"

#include <algorithm>

#include "base/text.h"

namespace files {
namespace {

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7f;
}

/// The folder with each control character as its picture, so that the user sees what to change.
std::string shown(const fs::path& folder) {
  std::string text;
  for (const char byte : display(folder)) {
    if (!is_control(byte)) {
      text += byte;
    } else {
      // U+2400 and on are the pictures of the control characters, and U+2421 that of DEL.
      text::append_char(text, byte == 0x7f ? U'\u2421' : U'\u2400' + byte);
    }
  }
  return text;
}

/// The file systems of other systems refuse such a name with an error that says something else.
bool is_refused_name(const fs::path& folder, int error) {
  const std::string name = folder.filename();
  return (error == EPERM || error == ENOENT || error == EINVAL || error == EILSEQ) &&
         std::ranges::any_of(name, [](char byte) { return is_control(byte); });
}

}  // namespace

std::string folder_not_made(const fs::path& folder, std::string_view cause, int error) {
  if (is_refused_name(folder, error))
    return fmt::format("폴더 생성 실패: {}: 이 디스크는 이름에 제어 문자를 받지 않습니다 ({})", shown(folder),
                       cause);
  return fmt::format("폴더 생성 실패: {}: {}", shown(folder), cause);
}

std::string folder_read_only(const fs::path& folder) {
  return fmt::format(
      "{} 폴더는 읽을 수만 있고 쓸 수 없습니다. 자료는 보이지만, 바꾸거나 새로 만든 것은 저장되지 "
      "않습니다. 쓸 수 있는 폴더로 옮기거나 쓰기를 허용하세요.",
      shown(folder));
}

std::string folder_not_private(const fs::path& folder) {
  return fmt::format(
      "{} 폴더가 있는 디스크는 파일 권한을 지키지 않아, 이 컴퓨터의 다른 사용자도 그 안의 자료를 읽을 수 "
      "있습니다. 키링이 없으면 저장한 API 키도 마찬가지입니다. 홈 디스크에 있는 폴더를 쓰세요.",
      shown(folder));
}

}  // namespace files
