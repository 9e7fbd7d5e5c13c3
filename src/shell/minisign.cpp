/*
 * Checks a minisign signature over some content and returns its trusted comment. Key file and
 * signature file take the same path: split into lines, then the second line decoded into
 * algorithm, key id and payload. The key ids must match before two signatures are checked, one
 * over the content or its digest, one over the first signature joined with the comment.
 */
#include "shell/minisign.h"

#include <optional>
#include <string>
#include <vector>

#include <sodium.h>

#include "base/crypto.h"
#include "base/text.h"

namespace shell {
namespace {

constexpr std::string_view SIGNS_CONTENT = "Ed";
constexpr std::string_view SIGNS_DIGEST = "ED";
constexpr std::string_view TRUSTED_COMMENT = "trusted comment: ";
constexpr size_t ALGORITHM_BYTES = 2;
constexpr size_t KEY_ID_BYTES = 8;

/// The second line of a key file or a signature file.
struct Packet {
  std::string algorithm;
  std::string key_id;
  std::string payload;
};

std::vector<std::string> lines_of(std::string_view file) {
  // Where the whole text does not decode as base64, it is taken as the plain file.
  const std::string plain = crypto::from_base64(text::trim(file)).value_or(std::string(file));
  std::vector<std::string> lines;
  for (std::string_view line : text::split(plain, "\n")) {
    // A carriage return left on the comment line would become part of the signed text and fail its
    // check.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

std::optional<Packet> packet_of(const std::vector<std::string>& lines, size_t payload_bytes) {
  if (lines.size() < 2) return std::nullopt;
  const std::string bytes = crypto::from_base64(lines[1]).value_or("");
  // The exact size keeps the cuts below in range: 2 + 8 + 32 = 42 bytes for a key, 2 + 8 + 64 = 74
  // for a signature.
  if (bytes.size() != ALGORITHM_BYTES + KEY_ID_BYTES + payload_bytes) return std::nullopt;
  return Packet{bytes.substr(0, ALGORITHM_BYTES), bytes.substr(ALGORITHM_BYTES, KEY_ID_BYTES),
                bytes.substr(ALGORITHM_BYTES + KEY_ID_BYTES)};
}

std::string digest_of(std::string_view content) {
  std::string digest(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(crypto::raw_buffer(digest), digest.size(), crypto::raw(content), content.size(), nullptr,
                     0);
  return digest;
}

bool is_signed(std::string_view message, std::string_view signature, const Packet& key) {
  // The verifying call takes no signature length and reads 64 bytes, so the size is tested first.
  return signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(crypto::raw(signature), crypto::raw(message), message.size(),
                                     crypto::raw(key.payload)) == 0;
}

}  // namespace

Result<std::string> verify_minisign(std::string_view content, std::string_view signature_file,
                                    std::string_view key_file) {
  crypto::init();
  const auto key = packet_of(lines_of(key_file), crypto_sign_PUBLICKEYBYTES);
  if (!key || key->algorithm != SIGNS_CONTENT) return fail("업데이트 공개 키의 형식이 올바르지 않습니다.");

  const std::vector<std::string> lines = lines_of(signature_file);
  const auto signature = packet_of(lines, crypto_sign_BYTES);
  // The key is marked "Ed" in either case; only the signature tells whether content or digest was
  // signed. The line count is tested before the third line is read.
  if (!signature || (signature->algorithm != SIGNS_CONTENT && signature->algorithm != SIGNS_DIGEST) ||
      lines.size() < 4 || !lines[2].starts_with(TRUSTED_COMMENT)) {
    return fail("업데이트 서명의 형식이 올바르지 않습니다.");
  }
  if (signature->key_id != key->key_id) return fail("업데이트가 다른 키로 서명되어 있습니다.");

  const bool content_signed = signature->algorithm == SIGNS_DIGEST
                                  ? is_signed(digest_of(content), signature->payload, *key)
                                  : is_signed(content, signature->payload, *key);
  std::string comment = lines[2].substr(TRUSTED_COMMENT.size());
  // Signing the first signature together with the comment ties the comment to this content.
  const bool comment_signed =
      is_signed(signature->payload + comment, crypto::from_base64(lines[3]).value_or(""), *key);
  if (!content_signed || !comment_signed) return fail("업데이트 파일이 서명과 일치하지 않습니다.");
  return comment;
}

}  // namespace shell
