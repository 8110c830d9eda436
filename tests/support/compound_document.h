#pragma once
// Compound documents (the container of the older binary workbooks) made by
// hand around a BIFF stream, for the tests of files that break its reader.
#include <cstdint>
#include <string>

namespace testsupport {

// A compound document (version 3, 512-byte sectors) holding one stream
// "Workbook" of the given BIFF bytes: in the mini stream when it is shorter
// than 4096 bytes, in sectors of its own otherwise, as the format asks.
inline std::string CompoundDocument(const std::string& biff)
{
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    auto put = [](std::string& s, std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const bool mini = biff.size() < 4096;
    // Sector 0 the FAT, 1 the directory, then the mini FAT (2) and the mini
    // stream, or the stream itself.
    const std::size_t dataBytes = mini ? (biff.size() + 63) / 64 * 64 : biff.size();
    const std::uint32_t dataStart = mini ? 3 : 2;
    const std::uint32_t dataSectors = static_cast<std::uint32_t>((dataBytes + 511) / 512);
    const std::uint32_t sectors = dataStart + dataSectors;
    std::string out(512 * (1 + sectors), '\0');
    const std::string signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    out.replace(0, 8, signature);
    put(out, 24, 0x3E, 2);
    put(out, 26, 3, 2);
    put(out, 28, 0xFFFE, 2);
    put(out, 30, 9, 2);
    put(out, 32, 6, 2);
    put(out, 44, 1, 4);
    put(out, 48, 1, 4);
    put(out, 56, 4096, 4);
    put(out, 60, mini ? 2 : kEnd, 4);
    put(out, 64, mini ? 1 : 0, 4);
    put(out, 68, kEnd, 4);
    put(out, 76, 0, 4);
    for (int i = 1; i < 109; ++i) put(out, 76 + 4 * static_cast<std::size_t>(i), kFree, 4);
    auto sector = [](std::uint32_t n) { return 512 * (static_cast<std::size_t>(n) + 1); };
    for (std::uint32_t i = 0; i < 128; ++i) {
        std::uint32_t next = kFree;
        if (i == 0) next = kFatSector;
        else if (i == 1 || (mini && i == 2)) next = kEnd;
        else if (i >= dataStart && i < sectors) next = i + 1 == sectors ? kEnd : i + 1;
        put(out, sector(0) + 4 * i, next, 4);
    }
    if (mini) {
        const std::uint32_t miniSectors = static_cast<std::uint32_t>(dataBytes / 64);
        for (std::uint32_t i = 0; i < 128; ++i)
            put(out, sector(2) + 4 * i, i < miniSectors ? (i + 1 == miniSectors ? kEnd : i + 1) : kFree, 4);
    }
    auto entry = [&](int index, const std::string& name, int type, std::uint32_t child, std::uint32_t start,
                     std::uint64_t size) {
        const std::size_t at = sector(1) + 128 * static_cast<std::size_t>(index);
        for (std::size_t i = 0; i < name.size(); ++i) out[at + 2 * i] = name[i];
        put(out, at + 64, name.empty() ? 0 : 2 * (name.size() + 1), 2);
        out[at + 66] = static_cast<char>(type);
        out[at + 67] = 1;
        put(out, at + 68, kFree, 4);
        put(out, at + 72, kFree, 4);
        put(out, at + 76, child, 4);
        put(out, at + 116, start, 4);
        put(out, at + 120, size, 8);
    };
    entry(0, "Root Entry", 5, 1, mini ? dataStart : kEnd, mini ? dataBytes : 0);
    entry(1, "Workbook", 2, kFree, mini ? 0 : dataStart, biff.size());
    entry(2, "", 0, kFree, 0, 0);
    entry(3, "", 0, kFree, 0, 0);
    out.replace(sector(dataStart), biff.size(), biff);
    return out;
}

// A BIFF record: its type, its length and its bytes.
inline std::string BiffRecord(std::uint16_t type, const std::string& data, std::size_t declared = std::string::npos)
{
    const std::size_t length = declared == std::string::npos ? data.size() : declared;
    std::string out;
    out += static_cast<char>(type & 0xFF);
    out += static_cast<char>(type >> 8);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>((length >> 8) & 0xFF);
    return out + data;
}

}  // namespace testsupport
