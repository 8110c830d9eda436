#pragma once
// What an object's chain of stored fields looks like: the names and type
// codes of a walk, and the top fields of its engine XML document with the
// type ids of the objects nested under them.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "core/root.h"
#include "core/storage.h"
#include "engine/creator.h"
#include "genetic/creator.h"
#include "io/xml.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"

namespace testsupport {

// "name:code" per field of the walk.
inline std::vector<std::string> ChainOf(KESL::IStorage& object)
{
    std::vector<std::string> out;
    for (Ptr<KESL::StorageData> d = object.GetStorageData(); d; d = d->Next())
        out.push_back(d->Name() + ":" + std::to_string(d->Type()));
    return out;
}

// The fields directly under the document's root, as "name" or, for a field
// that holds an object written in full, "name=TypeId".
inline std::vector<std::string> TopFields(const std::string& text)
{
    std::vector<std::string> out;
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) return out;
    for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        std::string entry;
        if (xmlChar* name = xmlGetProp(n, BAD_CAST "name")) {
            entry = reinterpret_cast<const char*>(name);
            xmlFree(name);
        }
        if (xmlChar* id = xmlGetProp(n, BAD_CAST "storage")) {
            entry += std::string("=") + reinterpret_cast<const char*>(id);
            xmlFree(id);
        }
        out.push_back(entry);
    }
    xmlFreeDoc(doc);
    return out;
}

// Reads with every engine creator in reach, so nested algorithm objects are
// made by their type ids; the reader's messages go to the logger returned.
inline Ptr<RecordingLogger> ReadWithAll(const std::string& text, KESL::IStorage& object)
{
    const RootFactory::Scoped alg(&KESL::Q6D::CreateAlgObject);
    const RootFactory::Scoped gen(&KESL::GEN::CreateObject);
    return ReadInto(text, object);
}

}  // namespace testsupport
