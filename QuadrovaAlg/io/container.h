#pragma once
// The container form of a task: an engine XML document compressed with zlib
// and then enciphered. The job reads containers through a decoder it holds;
// the default decoder opens none, so a build without key material answers
// every container as an unreadable file.
//
// The configured decoder's format, which any encoder must follow:
//   - the payload is an 8-byte IV followed by DES-EDE3 in CBC mode with
//     PKCS#7 padding over the zlib stream (with its header and checksum);
//   - the low byte of the header value selects one of the configured
//     24-byte keys, so keys can be replaced without breaking older files.
#include <map>
#include <string>

#include "core/root.h"
#include "core/types.h"

namespace KESL::Q6D {

class ContainerDecoder : public virtual Root {
public:
    // The unpacked engine XML bytes of a payload into out; false when the
    // container cannot be opened (out is then empty). This one opens none.
    virtual bool Decode(const Byte& selector, const std::string& payload, const ULong& unpackedSize,
                        std::string& out) const;
};

class CipherContainerDecoder : public ContainerDecoder {
public:
    // Larger announced sizes are refused before anything is allocated.
    static constexpr ULong kMaxUnpackedSize = 256u << 20;
    static constexpr std::size_t kKeySize = 24;
    static constexpr std::size_t kIvSize = 8;

    CipherContainerDecoder() = default;
    CipherContainerDecoder(const Byte& selector, const std::string& key);
    CipherContainerDecoder(const CipherContainerDecoder&) = delete;
    CipherContainerDecoder& operator=(const CipherContainerDecoder&) = delete;
    // The key material is wiped, not just freed.
    ~CipherContainerDecoder() override;

    // The key for one selector, 24 raw bytes; false (and no key) otherwise.
    bool SetKey(const Byte& selector, const std::string& key);
    bool HasKey(const Byte& selector) const { return keys_.count(selector) != 0; }

    bool Decode(const Byte& selector, const std::string& payload, const ULong& unpackedSize,
                std::string& out) const override;

private:
    std::map<Byte, std::string> keys_;
};

}  // namespace KESL::Q6D
