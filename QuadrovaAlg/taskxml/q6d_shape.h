#pragma once
// The one shape of every writer, creator and reader of the vocabulary; a
// kind states only its element, its class and what goes inside the element:
//
//   kElement                     the element's name
//   Class                        the class taken over (by dynamic type test)
//   Subject(object)              what is written; empty = declined (Kind<C>: the object as C)
//   Make(node)                   a new object to read into; empty = none (Kind<C>: a new C)
//   WriteBody(plugin, subject, object, element, refs) -> bool   false = declined
//   ReadBody(plugin, object as Class, object, node, refs)
//   kCatches                     an exception while reading declines (Kind<C>: false)
//
// Not for other users.
#include <exception>
#include <list>

#include "taskxml/q6d_nodes.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D::vocab {

// The key under which a reader reports an object that refused what it read.
inline constexpr char kRefusedKey[] = "XML_VocabRefused";

template <class C>
struct Kind {
    using Class = C;
    static constexpr bool kCatches = false;
    static const C* Subject(const Ptr<IStorage>& object) { return dynamic_cast<const C*>(object.get()); }
    static Ptr<IStorage> Make(xmlNodePtr) { return MakePtr<C>(); }
};

template <class K>
xmlNodePtr Write(XMLAdapterQ6D& plugin, const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs)
{
    const auto subject = K::Subject(object);
    if (!subject || !parent) return nullptr;
    xmlNodePtr e = AddChild(parent, K::kElement);
    if (plugin.RegisterShared(object, e, refs)) return e;
    return K::WriteBody(plugin, *subject, object, e, refs) ? e : nullptr;
}

// Reads, then lets the object judge itself: only an object that accepts
// what it read is registered under its "val" and answered with true.
template <class K>
bool Read(XMLAdapterQ6D& plugin, IStorage* object, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, K::kElement)) return false;
    auto* subject = dynamic_cast<typename K::Class*>(object);
    if (!subject) return false;
    bool accepted;
    if constexpr (K::kCatches) {
        try {
            K::ReadBody(plugin, *subject, *object, node, refs);
            accepted = object->AfterRead();
        } catch (const std::exception&) {
            return false;
        }
    } else {
        K::ReadBody(plugin, *subject, *object, node, refs);
        accepted = object->AfterRead();
    }
    if (!accepted) {
        plugin.WarningF(kRefusedKey, "Element \"%s\" gives an unusable object \"%s\"; it is left out.", K::kElement,
                        object->ClassName().c_str());
        return false;
    }
    RegisterVal(object, node, refs);
    return true;
}

template <class K>
Ptr<IStorage> Create(XMLAdapterQ6D& plugin, xmlNodePtr node, RefTable* refs)
{
    if (!IsElement(node, K::kElement)) return Ptr<IStorage>();
    if (Ptr<IStorage> known = plugin.FindRef(node, refs)) return known;
    Ptr<IStorage> made = K::Make(node);
    return made && Read<K>(plugin, made.get(), node, refs) ? made : Ptr<IStorage>();
}

// A list element: one entry element per entry, in list order; reading
// appends what the entry creator makes and skips every other child.
template <const char* kName, class L, class Entry, auto kWriteEntry, auto kCreateEntry>
struct ListKind : Kind<L> {
    static constexpr const char* kElement = kName;
    static bool WriteBody(XMLAdapterQ6D& plugin, const L& list, const Ptr<IStorage>&, xmlNodePtr e, RefTable* refs)
    {
        EntryFolder folder(e);
        for (const auto& entry : static_cast<const std::list<Ptr<Entry>>&>(list)) {
            (plugin.*kWriteEntry)(DynamicCast<IStorage>(entry), e, refs);
            folder.Fold();
        }
        return true;
    }
    static void ReadBody(XMLAdapterQ6D& plugin, L& list, IStorage&, xmlNodePtr node, RefTable* refs)
    {
        for (xmlNodePtr c = node->children; c; c = c->next)
            if (Ptr<Entry> entry = DynamicCast<Entry>((plugin.*kCreateEntry)(c, refs)))
                static_cast<std::list<Ptr<Entry>>&>(list).push_back(entry);
    }
};

}  // namespace KESL::Q6D::vocab

// The three members of a kind, each handing over to the shape above.
#define KESL_Q6D_VOCAB_HANDLERS(Name, K)                                                                  \
    xmlNodePtr XMLAdapterQ6D::Write##Name(const Ptr<IStorage>& object, xmlNodePtr parent, RefTable* refs) \
    {                                                                                                     \
        return vocab::Write<K>(*this, object, parent, refs);                                              \
    }                                                                                                     \
    Ptr<IStorage> XMLAdapterQ6D::Create##Name(xmlNodePtr node, RefTable* refs)                            \
    {                                                                                                     \
        return vocab::Create<K>(*this, node, refs);                                                       \
    }                                                                                                     \
    bool XMLAdapterQ6D::Read##Name(IStorage* object, xmlNodePtr node, RefTable* refs)                     \
    {                                                                                                     \
        return vocab::Read<K>(*this, object, node, refs);                                                 \
    }
