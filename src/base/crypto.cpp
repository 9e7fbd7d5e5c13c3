/*
 * Wraps libsodium for randomness, ids, keyed fingerprints, SHA-256, hex and base64, and xxHash for
 * content digests. Whatever needs randomness goes through `random_bytes`, which calls `init`
 * first. `ContentDigester` and `content_digest` run the same unseeded 128-bit XXH3, so a digest
 * taken in pieces compares equal to one taken at once.
 */
#include "base/crypto.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <sodium.h>
#include <xxhash.h>

namespace crypto {
namespace {

int variant_of(Base64 form) {
  return form == Base64::Url ? sodium_base64_VARIANT_URLSAFE_NO_PADDING : sodium_base64_VARIANT_ORIGINAL;
}

}  // namespace

void init() {
  // A static local is initialised once even when several threads arrive together. sodium_init
  // gives 1 when the library was ready before, hence >= 0. After a failure each later call throws
  // again.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

std::string random_bytes(size_t count) {
  init();
  std::string bytes(count, '\0');
  randombytes_buf(bytes.data(), count);
  return bytes;
}

std::string new_uuid() {
  std::string bytes = random_bytes(16);
  // The upper half of this byte becomes the version: 0xAB turns into 0x4B.
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
  // The top two bits become 10, the UUID variant: 0xFF turns into 0xBF.
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
  std::string id = to_hex(bytes);
  // The positions count the hyphens already put in, so they must go in ascending order: 32 digits
  // become 36 characters, grouped 8-4-4-4-12.
  for (const size_t at : {8, 13, 18, 23}) id.insert(at, 1, '-');
  return id;
}

std::uint64_t fingerprint(std::string_view bytes) {
  static const std::string key = random_bytes(crypto_shorthash_KEYBYTES);
  std::uint64_t print = 0;
  crypto_shorthash(reinterpret_cast<unsigned char*>(&print), raw(bytes), bytes.size(), raw(key));
  return print;
}

struct ContentDigester::State {
  State() : hash(XXH3_createState()) {
    if (!hash) throw std::bad_alloc();
    XXH3_128bits_reset(hash);
  }
  ~State() { XXH3_freeState(hash); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  XXH3_state_t* hash;
};

ContentDigester::ContentDigester() : state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr can delete `State` only where that type is complete.
ContentDigester::~ContentDigester() = default;

void ContentDigester::add(std::string_view bytes) {
  XXH3_128bits_update(state_->hash, bytes.data(), bytes.size());
}

ContentDigest ContentDigester::digest() const {
  // Leaves the state as it is, so more bytes may be added afterwards.
  const XXH128_hash_t hash = XXH3_128bits_digest(state_->hash);
  return {hash.low64, hash.high64};
}

ContentDigest content_digest(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {hash.low64, hash.high64};
}

std::string sha256(std::string_view bytes) {
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(raw_buffer(digest), raw(bytes), bytes.size());
  return digest;
}

std::string to_hex(std::string_view bytes) {
  std::string hex(bytes.size() * 2, '\0');
  // The library also writes a closing NUL. The + 1 counts the string's own terminator, which is
  // where that NUL lands.
  sodium_bin2hex(hex.data(), hex.size() + 1, raw(bytes), bytes.size());
  return hex;
}

std::string to_base64(std::string_view bytes, Base64 form) {
  std::string text(sodium_base64_encoded_len(bytes.size(), variant_of(form)) - 1, '\0');
  sodium_bin2base64(text.data(), text.size() + 1, raw(bytes), bytes.size(), variant_of(form));
  return text;
}

Result<std::string> from_base64(std::string_view text, Base64 form) {
  // Four characters give three bytes, and the 2 covers an unpadded rest: "YWI" has 0 whole groups
  // and decodes to 2 bytes.
  std::string bytes(text.size() / 4 * 3 + 2, '\0');
  size_t length = 0;
  // libsodium 1.0.18 takes bytes beyond ASCII for the alphabet's last character.
  const bool ascii = std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; });
  if (!ascii || sodium_base642bin(raw_buffer(bytes), bytes.size(), text.data(), text.size(), nullptr, &length,
                                  nullptr, variant_of(form)) != 0) {
    return fail("invalid base64");
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace crypto
