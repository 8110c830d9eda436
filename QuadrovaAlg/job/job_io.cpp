/*
 * Tells the forms of document files apart and unpacks the container form. SniffDocument reads the
 * first bytes of a file and lets DocumentFormOf judge them, while ReadContainerFile reads a fixed
 * header and the payload after it, which the caller's decoder turns into XML text. A separate
 * lookup maps object names to their numbers.
 */
#include "job/job_io.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace KESL::Q6D {

namespace {

constexpr std::size_t kSniffBytes = 100;
constexpr std::size_t kContainerHeader = 16;

ULong Le32(const char* p)
{
    ULong v = 0;
    // The lowest byte comes first: hex 10 01 00 00 gives 272. The cast keeps bytes from hex 80 up
    // from widening to negative numbers.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

}  // namespace

DocumentForm DocumentFormOf(const std::string& head)
{
    if (head.size() < 4) return DocumentForm::Unknown;
    const std::string sig = head.substr(0, 4);
    if (sig == "q6d-") return DocumentForm::Container;
    if (sig == "#q6d") return DocumentForm::Text;
    // A text an editor saved with the UTF-8 mark before it.
    if (head.compare(0, 7, "\xEF\xBB\xBF#q6d") == 0) return DocumentForm::Text;
    if (sig != "<?xm") return DocumentForm::Unknown;
    // The declaration and root start as a text, up to a first zero byte.
    const std::string text = head.substr(0, std::min(head.find('\0'), kSniffBytes));
    // A start with neither tag still counts as EngineXml.
    if (text.find("<kesl") == std::string::npos && text.find("<q6d") != std::string::npos)
        return DocumentForm::PlanXml;
    return DocumentForm::EngineXml;
}

StreamResult SniffDocument(const std::string& path, DocumentForm& form)
{
    form = DocumentForm::Unknown;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return kStreamCannotOpen;
    std::string head(kSniffBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A shorter file is an error, but a longer one of no known form returns kStreamOk with
    // Unknown, so callers must look at both.
    if (head.size() < 4) return kStreamBadFormat;
    form = DocumentFormOf(head);
    return kStreamOk;
}

Char KindOfObjectName(const std::string& name)
{
    static const char* const kNames[] = {"data", "alg", "vehicle", "", "item", "result", "solution", "report"};
    for (Char k = 0; k < 8; ++k)
        if (k != 3 && name == kNames[k]) return k;
    return kUnknownObjectName;
}

StreamResult ReadContainerFile(const std::string& path, const ContainerDecoder& decoder, std::string& xml)
{
    xml.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return kStreamBadName;
    char header[kContainerHeader];
    in.read(header, sizeof header);
    if (static_cast<std::size_t>(in.gcount()) < sizeof header) return kStreamBadFormat;
    const ULong unpacked = Le32(header + 8);
    const ULong stored = Le32(header + 12);
    // The announced size is checked against what the file really holds
    // before anything is allocated for it.
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    // A full header was read, so the subtraction cannot wrap. A stored size of 100 needs at least
    // 116 bytes in the file.
    if (end < 0 || static_cast<std::uint64_t>(end) - kContainerHeader < stored) return kStreamBadFormat;
    in.seekg(static_cast<std::streamoff>(kContainerHeader), std::ios::beg);
    std::string payload(stored, '\0');
    in.read(payload.data(), static_cast<std::streamsize>(payload.size()));
    if (static_cast<ULong>(in.gcount()) < stored) return kStreamBadFormat;
    if (!decoder.Decode(static_cast<Byte>(header[4]), payload, unpacked, xml)) return kStreamBadFormat;
    return kStreamOk;
}

}  // namespace KESL::Q6D
