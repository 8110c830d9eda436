/*
 * Serialises one engine object to text through an XML document over a string stream; the task
 * vocabulary adapter must be in place before the write, because the write consults it.
 */
#include "taskxml/xml_string.h"

#include <sstream>

#include "io/xml.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D {

std::string SaveObjectToXmlString(const KESL::IStorage& object, const std::string& objectName,
                                  const std::string& version, const std::string& encoding)
{
    std::ostringstream out;
    {
        KESL::XML doc(out, objectName, version, encoding);
        doc.adapter = new XMLAdapterQ6D();
        doc.Write(&object);
        // Closing saves the tree into the stream.
        doc.Close();
    }
    return out.str();
}

}  // namespace KESL::Q6D
