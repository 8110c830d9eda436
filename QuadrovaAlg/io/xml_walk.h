#pragma once
// Helpers shared by the document's writers and readers; not for other users.
#include <libxml/tree.h>

#include "core/root.h"

namespace KESL::detail {

// Restores the document's cursor on every way out.
class CursorGuard {
public:
    explicit CursorGuard(xmlNodePtr& cursor) : cursor_(cursor), saved_(cursor) {}
    ~CursorGuard() { cursor_ = saved_; }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    xmlNodePtr& cursor_;
    xmlNodePtr saved_;
};

}  // namespace KESL::detail
