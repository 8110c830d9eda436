#pragma once
// A picture as the frames keep it under its key: a JPEG stream with its size
// in pixels. Move-only, so one record owns a block.
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "core/types.h"

namespace KESL::Q6D {

struct Q6DPict {
    Long width = 0;
    Long height = 0;
    // The whole stream and one zero byte after it; empty when there is none.
    std::unique_ptr<unsigned char[]> data;
    Long size = 0;

    Q6DPict() = default;
    Q6DPict(const Q6DPict&) = delete;
    Q6DPict& operator=(const Q6DPict&) = delete;
    // The source is left an empty record.
    Q6DPict(Q6DPict&& other) noexcept
        : width(std::exchange(other.width, 0)),
          height(std::exchange(other.height, 0)),
          data(std::move(other.data)),
          size(std::exchange(other.size, 0))
    {
    }
    Q6DPict& operator=(Q6DPict&& other) noexcept
    {
        if (this != &other) {
            width = std::exchange(other.width, 0);
            height = std::exchange(other.height, 0);
            data = std::move(other.data);
            size = std::exchange(other.size, 0);
        }
        return *this;
    }

    // Replaces the stream by a copy of n bytes; the old block is freed.
    void Assign(Long w, Long h, const unsigned char* bytes, Long n)
    {
        const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
        auto block = std::make_unique<unsigned char[]>(count + 1);
        if (count) std::memcpy(block.get(), bytes, count);
        data = std::move(block);
        size = static_cast<Long>(count);
        width = w;
        height = h;
    }
};

}  // namespace KESL::Q6D
