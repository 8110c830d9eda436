#pragma once
// Writes container files for tests: zlib, then DES-EDE3-CBC with PKCS#7
// padding behind an 8-byte IV, under the 16-byte header "q6d-", value,
// unpacked size, stored size (unsigned 32-bit little-endian).
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace testsupport {

inline std::string Le32(std::uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string Deflate(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

inline std::string Encipher(const std::string& key, const std::string& iv, const std::string& plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::string out(plain.size() + 16, '\0');
    int n = 0, last = 0;
    const bool ok =
        EVP_EncryptInit_ex(ctx, EVP_des_ede3_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw std::runtime_error("encipher");
    out.resize(static_cast<std::size_t>(n + last));
    return iv + out;
}

// The payload of a container: the IV, then the enciphered zlib stream.
inline std::string ContainerPayload(const std::string& key, const std::string& iv, const std::string& xml)
{
    return Encipher(key, iv, Deflate(xml));
}

inline std::string ContainerFile(std::uint32_t value, std::uint32_t unpacked, const std::string& payload)
{
    return "q6d-" + Le32(value) + Le32(unpacked) + Le32(static_cast<std::uint32_t>(payload.size())) + payload;
}

}  // namespace testsupport
