#pragma once
// The engine XML round trip of model objects, as the document tests do it:
// written under the root "data", read back with the model's creator.
#include <sstream>
#include <string>

#include "core/root.h"
#include "engine/creator.h"
#include "io/xml.h"
#include "taskxml/q6d_vocab.h"
#include "support/recording_logger.h"

namespace testsupport {

inline std::string Written(const KESL::IStorage& object)
{
    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(&object);
    }
    return out.str();
}

// The object as the job's documents hold it, with the task vocabulary.
inline std::string TaskDoc(const KESL::IStorage& object)
{
    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.adapter = Ptr<KESL::IXMLAdapter>(new KESL::Q6D::XMLAdapterQ6D);
        doc.Write(&object);
    }
    return out.str();
}

// What the reader said goes to the returned logger.
inline Ptr<RecordingLogger> ReadInto(const std::string& text, KESL::IStorage& object)
{
    const RootFactory::Scoped models(&KESL::Q6D::CreateModelObject);
    const Ptr<RecordingLogger> log(new RecordingLogger);
    std::istringstream in(text);
    KESL::XML doc(in, "", log);
    doc.Read(&object);
    return log;
}

}  // namespace testsupport
