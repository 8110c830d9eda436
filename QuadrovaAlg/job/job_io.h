#pragma once
// What the job's document operations answer, and the steps of opening a
// document that need no job: the form a file's first bytes announce, the part
// an object name names, and the payload of a container.
#include <string>

#include "core/types.h"
#include "io/container.h"

namespace KESL::Q6D {

// One signed byte: 0 or the negated kind of what was read is success, a
// positive value a failure. Readers and writers throw these internally.
enum StreamResult : Char {
    kStreamOk = 0,
    kStreamUnsupported = 1,  // form or kind not written or read in this form
    kStreamBadName = 2,      // unusable file name; a container that cannot be opened
    kStreamCannotOpen = 3,   // the file cannot be opened, read or written
    kStreamBadFormat = 4,    // content that cannot be interpreted
    kStreamWrongKind = 5,    // another part than asked, or nothing to read into or write
    kStreamIoError = 8,      // anything else that went wrong while reading or writing
};

inline StreamResult StreamReadKind(Char kind) { return static_cast<StreamResult>(-kind); }
inline bool StreamSucceeded(Char result) { return result <= 0; }

// The form of a document, chosen by its first bytes.
enum class DocumentForm { Container, EngineXml, PlanXml, Text, Unknown };

// Looks at up to the first 100 bytes of the file: 3 when it cannot be opened,
// 4 when it holds fewer than 4 bytes, else 0 and the form.
StreamResult SniffDocument(const std::string& path, DocumentForm& form);
// The same for bytes already read.
DocumentForm DocumentFormOf(const std::string& head);

// "data" 0, "alg" 1, "vehicle" 2, "item" 4, "result" 5, "solution" 6,
// "report" 7 (exact); kUnknownObjectName (9) for anything else.
constexpr Char kUnknownObjectName = 9;
Char KindOfObjectName(const std::string& name);

// The engine XML document inside a container file: 2 when the file cannot be
// opened, 4 for a short header, a stored size beyond what the file holds (so
// nothing is allocated for it) or a payload the decoder does not open.
StreamResult ReadContainerFile(const std::string& path, const ContainerDecoder& decoder, std::string& xml);

}  // namespace KESL::Q6D
