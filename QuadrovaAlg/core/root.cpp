#include "core/root.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {
std::atomic<std::uint64_t> gNextSerial{1};
}

Root::Root() : serial_(gNextSerial.fetch_add(1, std::memory_order_relaxed)) {}

Root::Root(const Root&) : Root() {}

// Runs Root's own hook: derived parts are already gone here.
Root::~Root() { Root::Clear(); }

namespace {
// The objects whose last holder let go while another object was being
// destroyed on this thread; null while no release is destroying anything.
thread_local std::vector<Root*>* tDoomed = nullptr;
}  // namespace

// The outermost release that destroys an object destroys whatever dies with
// it one object at a time, so a long chain of sole owners never nests its
// destructors. Each object's children go before the objects doomed earlier,
// in the order they were let go, so objects start dying in the order nested
// destructors would have taken.
void Root::Release()
{
    if (count_ >= 2) {
        --count_;
        return;
    }
    if (tDoomed) {
        tDoomed->push_back(this);
        return;
    }
    std::vector<Root*> doomed;
    tDoomed = &doomed;
    delete this;
    std::reverse(doomed.begin(), doomed.end());
    while (!doomed.empty()) {
        Root* next = doomed.back();
        doomed.pop_back();
        const std::size_t before = doomed.size();
        delete next;
        std::reverse(doomed.begin() + static_cast<std::ptrdiff_t>(before), doomed.end());
    }
    tDoomed = nullptr;
}

std::string Root::ClassName() const { return KESL::DefaultTypeId(typeid(*this)); }

Root* Root::Clone(CopyMap*, Root* target) const { return target; }

namespace KESL {

Root* CopyObject(const Root* obj, CopyMap* map, Root* target)
{
    if (!obj) return nullptr;
    if (map) {
        auto it = map->find(const_cast<Root*>(obj));
        if (it != map->end()) return it->second;
    }
    return obj->Clone(map, target);
}

namespace detail {

void DropFailedCopy(CopyMap* map, Root* copy)
{
    if (!map) {
        Ptr<Root> drop(copy);
        return;
    }
    // Hold every recorded copy that some object holds, so we can see which of
    // them lose their last holder along with the failed copy.
    std::vector<Ptr<Root>> held;
    for (auto& [src, cp] : *map)
        if (cp && cp != copy && cp->RefCount() > 0) held.emplace_back(cp);
    for (auto it = map->begin(); it != map->end();)
        it = it->second == copy ? map->erase(it) : std::next(it);
    Ptr<Root>(copy).reset();
    // Releasing one dead copy can leave the next one only held by us.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto& p : held) {
            if (!p || p->RefCount() != 1) continue;
            Root* dying = p.get();
            for (auto it = map->begin(); it != map->end();)
                it = it->second == dying ? map->erase(it) : std::next(it);
            p.reset();
            changed = true;
        }
    }
}

}  // namespace detail

std::string NormaliseTypeName(const std::string& in)
{
    std::string s;
    s.reserve(in.size());
    // The platform's spelling of the standard string's namespace.
    const std::string cxx11 = "std::__cxx11::";
    for (std::size_t i = 0; i < in.size();) {
        if (in.compare(i, cxx11.size(), cxx11) == 0) {
            s += "std::";
            i += cxx11.size();
            continue;
        }
        char c = in[i];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < in.size() && (std::isalnum(static_cast<unsigned char>(in[j])) || in[j] == '_')) ++j;
            std::string word = in.substr(i, j - i);
            bool qualified = i >= 2 && in[i - 1] == ':' && in[i - 2] == ':';
            // Stored ids were written where the 32-bit integer was "long".
            if (word == "int" && !qualified) word = "long";
            s += word;
            i = j;
            continue;
        }
        if (c == ',') {
            s += ',';
            ++i;
            while (i < in.size() && in[i] == ' ') ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
        s += c;
        ++i;
    }
    return s;
}

std::string DefaultTypeId(const std::type_info& type)
{
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string id = NormaliseTypeName(status == 0 && name ? name.get() : type.name());
    cache.emplace(type, id);
    return id;
}

}  // namespace KESL

std::vector<RootFactory::Entry>& RootFactory::Creators()
{
    static std::vector<Entry> creators;
    return creators;
}

std::uint64_t RootFactory::Add(Creator creator, bool scoped)
{
    static std::uint64_t lastKey = 0;
    const std::uint64_t key = scoped ? ++lastKey : 0;
    Creators().push_back(Entry{key, std::move(creator)});
    return key;
}

void RootFactory::Register(Creator creator) { Add(std::move(creator), false); }

Ptr<Root> RootFactory::Create(const std::string& typeId)
{
    for (const Entry& e : Creators()) {
        if (!e.creator) continue;
        Ptr<Root> p = e.creator(typeId);
        if (p) return p;
    }
    return Ptr<Root>();
}

std::size_t RootFactory::Count() { return Creators().size(); }

RootFactory::Scoped::Scoped(Creator creator) : key_(Add(std::move(creator), true)) {}

RootFactory::Scoped::~Scoped()
{
    auto& creators = Creators();
    for (auto it = creators.begin(); it != creators.end(); ++it)
        if (it->key == key_) {
            creators.erase(it);
            return;
        }
}
