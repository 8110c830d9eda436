/*
 * Unpacks encrypted, compressed content with a key chosen by a selector byte. Decode looks up the
 * key, deciphers the payload with triple DES in CBC mode, taking the IV from its front, and
 * inflates the result to exactly the announced size. A failure at either stage returns false with
 * an empty output. Keys must be set through SetKey beforehand, and both they and the deciphered
 * intermediate are wiped after use.
 */
#include "io/container.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace KESL::Q6D {

namespace {

void Wipe(std::string& s)
{
    // Cleansing has to come before clear(), which only resets the length; a plain memset here
    // could be optimised away.
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

// Frees the context on each return path of Decipher. A copy would free the same context twice.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

bool Decipher(const std::string& key, const std::string& payload, std::string& plain)
{
    // There must be at least one byte after the IV, and the EVP calls take lengths as int.
    if (payload.size() <= CipherContainerDecoder::kIvSize || payload.size() > INT_MAX) return false;
    const auto* iv = reinterpret_cast<const unsigned char*>(payload.data());
    const auto* data = iv + CipherContainerDecoder::kIvSize;
    const int length = static_cast<int>(payload.size() - CipherContainerDecoder::kIvSize);
    CipherContext c;
    if (!c.ctx) return false;
    if (EVP_DecryptInit_ex(c.ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           iv) != 1)
        return false;
    // Decrypting may write up to one 8-byte block beyond the input length; the resize below cuts
    // this back to the real size.
    plain.assign(static_cast<std::size_t>(length) + 8, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0, last = 0;
    if (EVP_DecryptUpdate(c.ctx, out, &written, data, length) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, out + written, &last) != 1) {
        Wipe(plain);
        return false;
    }
    plain.resize(static_cast<std::size_t>(written + last));
    return true;
}

// Exactly size bytes and the end of the stream, or nothing. The announced
// size only bounds the output: room is made as the stream delivers bytes, so
// a short file claiming a large content costs no more than it holds.
bool Inflate(const std::string& packed, ULong size, std::string& out)
{
    constexpr std::size_t kFirstRoom = 64u << 10;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    out.clear();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::size_t done = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (done == out.size()) {
            if (done == size) {
                // Full: only the end of the stream may follow.
                char probe = 0;
                z.next_out = reinterpret_cast<Bytef*>(&probe);
                z.avail_out = 1;
                rc = inflate(&z, Z_FINISH);
                if (z.avail_out == 0) rc = Z_DATA_ERROR;
                break;
            }
            // Room doubles up to the announced size: for 200000 bytes it is 65536, then 131072,
            // then 200000.
            const std::size_t room = std::min<std::size_t>(size, std::max(kFirstRoom, 2 * out.size()));
            out.resize(room);
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        z.avail_out = static_cast<uInt>(out.size() - done);
        rc = inflate(&z, Z_NO_FLUSH);
        done = out.size() - z.avail_out;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream ended early
        // No progress with input still left is not final, so the loop goes on with the remaining
        // room.
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    // A stream that ends exactly at the announced size, with no input left.
    const bool ok = rc == Z_STREAM_END && done == size && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
    } else {
        out.resize(done);
    }
    return ok;
}

}  // namespace

bool ContainerDecoder::Decode(const Byte&, const std::string&, const ULong&, std::string& out) const
{
    out.clear();
    return false;
}

// SetKey's result is dropped: a key of the wrong size leaves the selector without a key, and
// Decode then returns false.
CipherContainerDecoder::CipherContainerDecoder(const Byte& selector, const std::string& key) { SetKey(selector, key); }

CipherContainerDecoder::~CipherContainerDecoder()
{
    for (auto& entry : keys_) Wipe(entry.second);
}

bool CipherContainerDecoder::SetKey(const Byte& selector, const std::string& key)
{
    // The old key goes before the new one is checked, so a key of the wrong size also removes the
    // stored one.
    auto it = keys_.find(selector);
    if (it != keys_.end()) {
        Wipe(it->second);
        keys_.erase(it);
    }
    if (key.size() != kKeySize) return false;
    keys_[selector] = key;
    return true;
}

bool CipherContainerDecoder::Decode(const Byte& selector, const std::string& payload, const ULong& unpackedSize,
                                    std::string& out) const
{
    // Cleared before payload is read, so the two must not be the same string.
    out.clear();
    auto it = keys_.find(selector);
    if (it == keys_.end() || unpackedSize > kMaxUnpackedSize) return false;
    std::string packed;
    if (!Decipher(it->second, payload, packed)) return false;
    const bool ok = Inflate(packed, unpackedSize, out);
    Wipe(packed);
    return ok;
}

}  // namespace KESL::Q6D
