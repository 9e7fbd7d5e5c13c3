// Randomness, ids, hashes and base64. Bytes travel in std::string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace crypto {

/// Readies libsodium. The functions here do it themselves; code that calls the library directly does it
/// first.
void init();

std::string random_bytes(size_t count);

/// A random UUID (version 4) in lower case with hyphens.
std::string new_uuid();

/// The 32 bytes of the digest.
std::string sha256(std::string_view bytes);

/// A keyed 64-bit fingerprint of the bytes, with a key that is drawn at random once per process: no one
/// outside the process can make other bytes with the same fingerprint, so equal fingerprints prove, within
/// the process, that bytes are the ones that were fingerprinted. About a gigabyte a second.
std::uint64_t fingerprint(std::string_view bytes);

/// Tells whether bytes are still the ones that were digested, at many gigabytes a second: for a large file of
/// the program's own, against accidents, never against bytes that someone chose to match.
struct ContentDigest {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const ContentDigest&) const = default;
};

/// The digest of bytes that come a piece at a time, the same as of all of them at once.
class ContentDigester {
 public:
  ContentDigester();
  ~ContentDigester();
  ContentDigester(const ContentDigester&) = delete;
  ContentDigester& operator=(const ContentDigester&) = delete;

  void add(std::string_view bytes);
  ContentDigest digest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

ContentDigest content_digest(std::string_view bytes);

/// Two lower-case digits per byte.
std::string to_hex(std::string_view bytes);

enum class Base64 {
  Standard,  ///< "+" and "/", padded with "=".
  Url,       ///< "-" and "_", without padding.
};

std::string to_base64(std::string_view bytes, Base64 form = Base64::Standard);

/// Takes the canonical form only: no white space, no missing padding, no stray bits.
Result<std::string> from_base64(std::string_view text, Base64 form = Base64::Standard);

/// The bytes as C libraries want them.
inline const unsigned char* raw(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

inline unsigned char* raw_buffer(std::string& bytes) {
  return reinterpret_cast<unsigned char*>(bytes.data());
}

}  // namespace crypto
