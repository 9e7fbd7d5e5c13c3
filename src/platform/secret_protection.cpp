/*
 * Seals a secret with libsodium's secretbox under the current key from secret_keys, and opens it
 * again. The blob begins with the key's name, so opening asks for the key that sealed it and not
 * for whichever is current. Any failure to open reaches the caller behind one common message.
 */
#include "platform/secret_protection.h"

#include <sodium.h>

#include "base/crypto.h"
#include "platform/secret_keys.h"

namespace credentials {
namespace {

using crypto::raw;
using secret_keys::NAME_BYTES;

static_assert(secret_keys::KEY_BYTES == crypto_secretbox_KEYBYTES);
constexpr size_t HEADER_BYTES = NAME_BYTES + crypto_secretbox_NONCEBYTES;

Result<std::string> open_blob(std::string_view blob) {
  // 17 bytes of name, 24 of nonce and 16 of authentication tag make at least 57, the blob of an
  // empty secret. A shorter one would make the subtraction below wrap around.
  if (blob.size() < HEADER_BYTES + crypto_secretbox_MACBYTES) return fail("데이터가 손상되었습니다");
  const secret_keys::Key key = TRY(secret_keys::named(blob.substr(0, NAME_BYTES)));
  const std::string_view nonce = blob.substr(NAME_BYTES, crypto_secretbox_NONCEBYTES);
  const std::string_view box = blob.substr(HEADER_BYTES);

  crypto::init();
  std::string plain(box.size() - crypto_secretbox_MACBYTES, '\0');
  // The key file may by now hold another key than the one asked for, which the name shows.
  if (!blob.starts_with(key.name) || crypto_secretbox_open_easy(crypto::raw_buffer(plain), raw(box),
                                                                box.size(), raw(nonce), raw(key.bytes))) {
    return fail("다른 키로 보호되었거나 손상된 데이터입니다");
  }
  return plain;
}

}  // namespace

Result<std::string> dpapi_protect(std::string_view plain) {
  const Result<secret_keys::Key> key = secret_keys::current();
  if (!key)
    return fail(
        "키를 암호화하지 못했습니다. 키링을 쓸 수 없어 암호화 키를 파일에 두려 했으나 실패했습니다: {}",
        key.error());

  const std::string nonce = crypto::random_bytes(crypto_secretbox_NONCEBYTES);
  std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
  crypto_secretbox_easy(crypto::raw_buffer(box), raw(plain), plain.size(), raw(nonce), raw(key->bytes));
  return key->name + nonce + box;
}

Result<std::string> dpapi_unprotect(std::string_view blob) {
  Result<std::string> plain = open_blob(blob);
  if (!plain) return fail("저장된 키를 풀지 못했습니다: {}", plain.error());
  return plain;
}

}  // namespace credentials
