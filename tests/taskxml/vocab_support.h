#pragma once
// Helpers for the task vocabulary tests: fragments parsed into a tree, the
// compact text of an element, and whole documents with the plug-in on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "io/order.h"
#include "io/xml.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/item_list.h"
#include "model/item_type_list.h"
#include "model/veh_catalog.h"
#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "support/recording_logger.h"
#include "taskxml/q6d_vocab.h"

namespace vocab_test {

using namespace KESL;
using namespace KESL::Q6D;

// A parsed fragment: its root element is node().
class Fragment {
public:
    explicit Fragment(const std::string& xml)
        : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "", nullptr, XML_PARSE_NONET))
    {
    }
    ~Fragment() { xmlFreeDoc(doc_); }
    Fragment(const Fragment&) = delete;
    Fragment& operator=(const Fragment&) = delete;
    xmlNodePtr node() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

private:
    xmlDocPtr doc_;
};

// A scratch tree to write elements into; root() is their parent.
class Scratch {
public:
    Scratch() : doc_(xmlNewDoc(BAD_CAST "1.0"))
    {
        xmlDocSetRootElement(doc_, xmlNewDocNode(doc_, nullptr, BAD_CAST "root", nullptr));
    }
    ~Scratch() { xmlFreeDoc(doc_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    xmlNodePtr root() const { return xmlDocGetRootElement(doc_); }

private:
    xmlDocPtr doc_;
};

// The element as unindented text (UTF-8).
inline std::string Dump(xmlNodePtr node)
{
    if (!node) return "(null)";
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return text;
}

// The objects written one after another into one engine document.
inline std::string WriteDocument(std::initializer_list<const IStorage*> objects, const std::string& kind = "data")
{
    std::ostringstream out;
    {
        XML doc(out, kind, "1.4", "UTF-8");
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        for (const IStorage* o : objects) doc.Write(o);
    }
    return out.str();
}

// Reads the document's objects in turn; the log keeps every message, the
// document's and the plug-in's.
inline Ptr<RecordingLogger> ReadDocument(const std::string& text, std::initializer_list<IStorage*> objects)
{
    Ptr<RecordingLogger> log(new RecordingLogger);
    std::istringstream in(text);
    XML doc(in, "", log);
    auto* plugin = new XMLAdapterQ6D;
    doc.adapter = Ptr<IXMLAdapter>(plugin);
    plugin->SetLogger(log);
    for (IStorage* o : objects) doc.Read(o);
    return log;
}

// An empty text answers like no text at all: lookups fall back to the empty
// key, whose text is then empty too, and writers skip it.
inline LangTextMap Texts(const LangTextMap& texts)
{
    LangTextMap out;
    for (const auto& [lang, text] : texts)
        if (!text.empty()) out[lang] = text;
    return out;
}

// Field-by-field equality of what the vocabulary carries.
inline void ExpectSameVehicle(const IVehicle& a, const IVehicle& b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetDbId(), b.GetDbId());
    for (UShort axis = 0; axis < 3; ++axis) EXPECT_EQ(a.Size(axis), b.Size(axis)) << "axis " << axis;
    EXPECT_EQ(a.GetQuantity(), b.GetQuantity());
    EXPECT_EQ(a.GetTonnage(), b.GetTonnage());
    EXPECT_EQ(a.GetDoorType(), b.GetDoorType());
    EXPECT_EQ(a.GetDoorWidth(), b.GetDoorWidth());
    EXPECT_EQ(a.GetDoorHeight(), b.GetDoorHeight());
    EXPECT_EQ(a.GetDoorPos(), b.GetDoorPos());
    const auto* ax = dynamic_cast<const IVehAxles*>(&a);
    const auto* bx = dynamic_cast<const IVehAxles*>(&b);
    ASSERT_EQ(ax != nullptr, bx != nullptr);
    if (ax) {
        EXPECT_EQ(ax->GetFrontAxlePos(), bx->GetFrontAxlePos());
        EXPECT_EQ(ax->GetFrontAxleTon(), bx->GetFrontAxleTon());
        EXPECT_EQ(ax->GetFrontAxleMas(), bx->GetFrontAxleMas());
        EXPECT_EQ(ax->GetBackAxlePos(), bx->GetBackAxlePos());
        EXPECT_EQ(ax->GetBackAxleTon(), bx->GetBackAxleTon());
        EXPECT_EQ(ax->GetBackAxleMas(), bx->GetBackAxleMas());
    }
    const auto* as = dynamic_cast<const VehSemiTrailer*>(&a);
    const auto* bs = dynamic_cast<const VehSemiTrailer*>(&b);
    ASSERT_EQ(as != nullptr, bs != nullptr);
    if (as) {
        EXPECT_EQ(as->GetAnchorPos(), bs->GetAnchorPos());
    }
    const auto* ai = dynamic_cast<const IVehInfo*>(&a);
    const auto* bi = dynamic_cast<const IVehInfo*>(&b);
    ASSERT_EQ(ai != nullptr, bi != nullptr);
    if (ai) {
        EXPECT_EQ(Texts(ai->GetNameMap()), Texts(bi->GetNameMap()));
        EXPECT_EQ(Texts(ai->GetBrandMap()), Texts(bi->GetBrandMap()));
        EXPECT_EQ(Texts(ai->GetInfoMap()), Texts(bi->GetInfoMap()));
        EXPECT_EQ(ai->GetPict(), bi->GetPict());
        EXPECT_EQ(ai->GetImage(), bi->GetImage());
    } else {
        EXPECT_EQ(a.GetName(), b.GetName());
    }
}

inline void ExpectSameType(const ItemType& a, const ItemType& b)
{
    EXPECT_EQ(a.kind_value, b.kind_value);
    EXPECT_EQ(a.name_value, b.name_value);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.size_value[i], b.size_value[i]) << i;
    EXPECT_EQ(a.mass_value, b.mass_value);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.press_value[i], b.press_value[i]) << i;
    EXPECT_EQ(a.bottom_value, b.bottom_value);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.dir_restrict_value[i], b.dir_restrict_value[i]) << i;
}

inline void ExpectSameOrder(const OrderInfo& a, const OrderInfo& b)
{
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.mass, b.mass);
}

}  // namespace vocab_test
