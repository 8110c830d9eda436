// The generic form of engine objects in an XML document: the writers, and the
// reference bookkeeping that keeps shared objects shared.
#include <locale>
#include <memory>
#include <sstream>

#include <libxml/xmlsave.h>

#include "core/numtext.h"
#include "io/xml.h"
#include "io/xml_walk.h"

namespace KESL {

namespace {

// Integers never follow the process locale: the classic stream form. Reals
// go through the engine's one number text.
template <class T>
std::string Number(const T& value)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << value;
    return s.str();
}

std::string Id(ULong id) { return Number(id); }


Ptr<IStorage> AsStorage(const Ptr<Root>& object) { return DynamicCast<IStorage>(object); }

using detail::CursorGuard;

// The object as a Ptr for the plug-in. One that nothing held stays unheld
// afterwards instead of being destroyed: the writer only borrows it, and
// while it is lent it counts one holder, so it is not taken for shared.
class LentPtr {
public:
    // The count has to be read before ptr_ takes its own reference, so borrowed_ must stay
    // declared ahead of ptr_: members are initialised in declaration order.
    explicit LentPtr(const IStorage& object)
        : borrowed_(object.RefCount() == 0), ptr_(const_cast<IStorage*>(&object))
    {
    }
    ~LentPtr()
    {
        if (!borrowed_) return;
        Root* root = ptr_.get();
        // For an unheld object the count runs 1, 2, 1, 0. The extra reference keeps ptr_.reset()
        // from dropping the last one, and root->DecRef() then takes the count back to where it
        // began.
        root->AddRef();
        ptr_.reset();
        root->DecRef();
    }
    LentPtr(const LentPtr&) = delete;
    LentPtr& operator=(const LentPtr&) = delete;
    const Ptr<IStorage>& get() const { return ptr_; }

private:
    bool borrowed_;
    Ptr<IStorage> ptr_;
};

// Output callback for SaveUtf8Document: context is the string ToString passes in. Returning the
// full length reports every byte as taken.
int SinkWrite(void* context, const char* bytes, int length)
{
    if (length > 0) static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length));
    return length;
}

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

}  // namespace

// ---------------------------------------------------------------------------
// The reference table

void RefTable::Enter(ULong id, const Ptr<Root>& object)
{
    // A size other than the last indexed one means entries were added or removed directly in the
    // map, so the index is rebuilt before it is changed.
    if (indexed_ != size()) Reindex();
    auto it = find(id);
    // The id may already hold an object. That object's index entry is erased only if it names this
    // id.
    if (it != end() && it->second) {
        auto old = ids_.find(it->second->Self());
        if (old != ids_.end() && old->second == id) ids_.erase(old);
    }
    (*this)[id] = object;
    if (object) {
        // The index keeps an object's lowest id: one entered as 5 and then as 2 is answered with
        // 2, and a later 7 changes nothing.
        auto [entry, fresh] = ids_.emplace(object->Self(), id);
        if (!fresh && id < entry->second) entry->second = id;
    }
    // Without this the next IdOf would see a changed size and rebuild the whole index.
    indexed_ = size();
}

void RefTable::Reindex() const
{
    ids_.clear();
    ids_.reserve(size());
    // Ascending ids: the first one seen for an object is its lowest.
    for (const auto& [id, held] : *this)
        if (held) ids_.emplace(held->Self(), id);
    indexed_ = size();
}

ULong RefTable::IdOf(Root* object) const
{
    // Zero stands for no id, so WriteRef and RegisterShared can use the result directly as a
    // condition.
    if (!object) return 0;
    if (indexed_ != size()) Reindex();
    Root* self = object->Self();
    auto it = ids_.find(self);
    if (it == ids_.end()) return 0;
    // An entry replaced behind the index's back: look again from scratch.
    auto held = find(it->second);
    // A replacement that leaves the number of entries equal escapes the size test, so a hit is
    // confirmed against the table itself.
    if (held != end() && held->second && held->second->Self() == self) return it->second;
    Reindex();
    it = ids_.find(self);
    return it == ids_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------
// Document writers

void XML::Write(const IStorage* object)
{
    if (!object || !current_) return;
    // The guard stands outside the try block, so the cursor is back in place when Write returns,
    // also after an ExceptionXML from deep in the recursion. Elements already added are not taken
    // back here.
    CursorGuard cursor(current_);
    try {
        WriteObject(*object);
    } catch (const ExceptionXML& e) {
        Error("XML_format_error", "%s", e.what());
    }
}

void XML::WriteObject(const IStorage& object)
{
    xmlNodePtr e = current_;
    // The adapter gets the first chance; the generic form below is written only if it returns no
    // node.
    if (adapter) {
        LentPtr self(object);
        if (adapter->Write(self.get(), e, &refs_)) return;
    }
    Ptr<const StorageData> first = object.GetStorageDataConst();
    const std::string typeId = object.ClassName();
    // An object whose only field is a block is folded into its own node: the class name goes under
    // block and the elements follow directly, with no child for the field itself.
    if (first && first->Type() == stBlock && !first->NextConst()) {
        SetAttribute(e, "block", typeId);
        WriteBlock(*first);
        return;
    }
    SetAttribute(e, "storage", typeId);
    for (Ptr<const StorageData> d = first; d; d = d->NextConst()) WriteElement(*d);
}

void XML::WriteElement(const StorageData& field)
{
    xmlNodePtr e = current_;
    if (adapter && field.Type() == stRootRef) {
        // The node the adapter returns takes the place of the generic child, so only the field's
        // name still has to be put on it.
        if (xmlNodePtr taken = adapter->Write(AsStorage(field.RootRefValue()), e, &refs_)) {
            SetAttribute(taken, "element", field.Name());
            return;
        }
    }
    xmlNodePtr child = xmlNewChild(e, nullptr, BAD_CAST "element", nullptr);
    SetAttribute(child, "type", StorageTypeName(field.Type()));
    SetAttribute(child, "name", field.Name());
    CursorGuard cursor(current_);
    current_ = child;
    WriteValue(field);
}

void XML::WriteValue(const StorageData& field)
{
    xmlNodePtr e = current_;
    std::string text;
    switch (field.Type()) {
    case stBool: text.assign(1, field.BoolValue() ? '1' : '0'); break;
    // Widened to unsigned so the stream prints a number; as a character type, 65 could come out as
    // the letter A.
    case stByte: text = Number(static_cast<unsigned>(field.ByteValue())); break;
    case stChar: {
        const Char c = field.CharValue();
        if (c != 0) text.assign(1, static_cast<char>(c));
        AddNodeText(e, text);
        return;
    }
    case stShort: text = Number(field.ShortValue()); break;
    case stUShort: text = Number(field.UShortValue()); break;
    case stLong: text = Number(field.LongValue()); break;
    case stULong: text = Number(field.ULongValue()); break;
    case stReal: text = FormatReal(field.RealValue()); break;
    case stLReal: text = FormatLReal(field.LRealValue()); break;
    case stDateTime: text = Number(static_cast<ULong>(field.DateTimeValue())); break;
    case stString: AddNodeText(e, field.StringValue()); return;
    case stRootRef: WriteRef(field); return;
    case stBlock: WriteBlock(field); return;
    default: return;
    }
    if (!text.empty()) xmlNodeAddContent(e, BAD_CAST text.c_str());
}

void XML::WriteBlock(const StorageData& field)
{
    xmlNodePtr e = current_;
    const ULong n = field.ULongValue();
    if (n == 0) {
        SetAttribute(e, "size", "0");
        return;
    }
    Ptr<const StorageData> first = field.FirstElementConst();
    SetAttribute(e, "size", Number(n));
    SetAttribute(e, "etype", StorageTypeName(first ? first->Type() : StorageType{stUnknown}));
    // Never more children than "size" announces.
    ULong written = 0;
    for (Ptr<const StorageData> el = first; el && written < n; el = el->NextConst(), ++written) {
        // The continue still runs the loop's step, so an element the adapter wrote counts towards
        // n too. With n of 3 and five elements in the chain, the last two are not written.
        if (adapter && el->Type() == stRootRef) {
            if (adapter->Write(AsStorage(el->RootRefValue()), e, &refs_)) continue;
        }
        xmlNodePtr child = xmlNewChild(e, nullptr, BAD_CAST "element", nullptr);
        CursorGuard cursor(current_);
        current_ = child;
        WriteValue(*el);
    }
}

void XML::WriteRef(const StorageData& field)
{
    xmlNodePtr e = current_;
    Ptr<Root> object = field.RootRefValue();
    if (!object) {
        SetAttribute(e, "null", "true");
        return;
    }
    // An object met before becomes a bare reference. If its id is 1, the first node carries val 1
    // and the fields, and a later one only ref 1.
    if (ULong id = refs_.IdOf(object.get())) {
        SetAttribute(e, "ref", Id(id));
        return;
    }
    // Registered before its fields are written, so a cycle back to it
    // becomes a reference.
    const ULong id = refs_.NextId();
    refs_.Enter(id, object);
    SetAttribute(e, "val", Id(id));
    if (Ptr<IStorage> storage = AsStorage(object)) WriteObject(*storage);
}

// ---------------------------------------------------------------------------
// Plug-in bookkeeping

bool IXMLAdapter::RegisterShared(const Ptr<IStorage>& object, xmlNodePtr node, RefTable* refs)
{
    if (!refs || !object) return false;
    if (ULong id = refs->IdOf(object.get())) {
        SetAttribute(node, "ref", Id(id));
        return true;
    }
    // An object with a single holder gets no id. For one that nothing else held, LentPtr is that
    // holder.
    if (object->RefCount() > 1) {
        const ULong id = refs->NextId();
        refs->Enter(id, Ptr<Root>(object));
        SetAttribute(node, "val", Id(id));
    }
    return false;
}

Ptr<IStorage> IXMLAdapter::FindRef(xmlNodePtr node, RefTable* refs)
{
    std::string ref;
    if (!refs || !GetAttribute(node, "ref", ref)) return Ptr<IStorage>();
    auto it = refs->find(DecimalInteger(ref.c_str()));
    // An id the table does not hold and an object that is no IStorage both come back as null.
    return it == refs->end() ? Ptr<IStorage>() : AsStorage(it->second);
}

std::string IXMLAdapter::ToString(const Ptr<Root>& object)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(BAD_CAST "1.0"));
    if (!doc) return std::string();
    xmlNodePtr root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "root", nullptr);
    xmlDocSetRootElement(doc.get(), root);
    // Without a table RegisterShared returns false at once, so it puts neither val nor ref into
    // the text.
    Write(AsStorage(object), root, nullptr);
    // The sink grows with the output, so no part of a long record is lost.
    std::string sink;
    SaveUtf8Document(doc.get(), &SinkWrite, &sink);
    doc.reset();
    const std::string open = "<root>";
    std::size_t begin = sink.find(open);
    // Only a plain opening root tag is searched for; if an empty root is saved as a self-closing
    // tag, the result is an empty string.
    if (begin == std::string::npos) return std::string();
    begin += open.size();
    const std::size_t end = sink.find("</root>", begin);
    return sink.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace KESL
