#pragma once
// The texts of one language: sections of containers of elements, each level
// a map ordered by the unsigned bytes of its keys, and the language file
// "text.xml" they are saved to and loaded from. Texts and keys are
// windows-1251 bytes; they cross into the UTF-8 tree through the codec.
#include <cstdint>
#include <map>
#include <string>

#include <libxml/tree.h>

// Font character sets a language gives its controls.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kCyrillicCharset = 204;

// A window whose components take their texts from the store (form_texts.h).
class TextOwner;

// The texts of one control, table column, action or message.
class TextElement {
public:
    TextElement() = default;
    TextElement(std::string name, std::string desc, std::int32_t img);

    // Checked, or holding at least one text: an element worth a line in the file.
    bool WorthWriting() const;
    // Adds "check", "img" and the texts that are not empty to the node.
    void WriteXml(xmlNodePtr node) const;
    // What the node carries replaces what the element holds; texts that it
    // does not carry stay.
    void ReadXml(xmlNodePtr node);

    std::uint8_t charset = kDefaultCharset;
    bool check = false;
    std::int32_t img = 0;
    std::string name;
    std::string desc;
    std::string amin;
    std::string amax;
    std::string help;
};

// A map whose lookup by key creates what is missing, carrying the map's
// character set down into each entry it creates.
template <class Entry>
class TextMap {
public:
    using Entries = std::map<std::string, Entry>;

    // Find-or-insert.
    Entry& operator[](const std::string& key)
    {
        auto [it, inserted] = entries_.try_emplace(key);
        if (inserted) it->second.charset = charset;
        return it->second;
    }
    // Looks only: null when the key is missing.
    Entry* Find(const std::string& key)
    {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    const Entry* Find(const std::string& key) const
    {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }

    typename Entries::iterator begin() { return entries_.begin(); }
    typename Entries::iterator end() { return entries_.end(); }
    typename Entries::const_iterator begin() const { return entries_.begin(); }
    typename Entries::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::uint8_t charset = kDefaultCharset;

private:
    Entries entries_;
};

// The texts of one form, frame, table or message group.
class TextContainer : public TextMap<TextElement> {
public:
    // header, name, the elements worth writing, footer.
    void WriteXml(xmlNodePtr node) const;
    void ReadXml(xmlNodePtr node);

    // The owner's components, last to first, then its hook (form_texts.cpp).
    TextContainer& ApplyControls(TextOwner& owner);
    TextContainer& CollectControls(TextOwner& owner);
    // The texts of the owner's actions, in the shared "Actions" container.
    void ApplyActions(TextOwner& owner);
    void CollectActions(TextOwner& owner);

    std::string name;
    std::string header;
    std::string footer;
};

class TextSection : public TextMap<TextContainer> {
public:
    // One "section" per container.
    void WriteXml(xmlNodePtr node) const;
    void ReadXml(xmlNodePtr node);

    // The form's own container, then "Actions" (form_texts.cpp).
    TextSection& ApplyForm(TextOwner& form);
    TextSection& CollectForm(TextOwner& form);
};

// One language: its folder code, display name, four sections and the whole
// texts of its "*.obj.xml" files.
class LangText {
public:
    LangText() = default;
    explicit LangText(std::string code);
    virtual ~LangText() = default;
    LangText(const LangText&) = default;
    LangText& operator=(const LangText&) = default;
    LangText(LangText&&) = default;
    LangText& operator=(LangText&&) = default;

    // Writes folder + "/text.xml" (creating the folder) through a temporary
    // file renamed over it, so a failed save leaves the earlier file whole; a
    // file there that does not load is kept as "text.xml.bad" first. False
    // when any step fails.
    virtual bool Save(const std::string& folder);
    // Sets the character set from the code, then reads folder + "/text.xml"
    // and the folder's "*.obj.xml" files. False, with nothing read, when the
    // file cannot be read or parsed or has another root.
    virtual bool Load(const std::string& folder);
    // As above, but a text.xml in userFolder that loads wins over the one in
    // folder, and the user's "*.obj.xml" files override those of the same
    // name. Either folder may be empty.
    bool Load(const std::string& folder, const std::string& userFolder);
    virtual void WriteXml(xmlNodePtr root) const;
    virtual void ReadXml(xmlNodePtr root);

    // The character set that a language code stands for.
    static std::uint8_t CharsetOf(const std::string& code);

    // The forms section to a window and back: apply first, then collect.
    LangText& ApplyForm(TextOwner& form);
    LangText& CollectForm(TextOwner& form);

    std::string name;
    std::string code;
    TextSection forms;
    TextSection tables;
    TextSection others;
    TextSection rep_hints;
    std::uint8_t charset = kDefaultCharset;
    std::map<std::string, std::string> objTexts;

private:
    bool ReadTextFile(const std::string& path);
    void ReadObjTexts(const std::string& folder);
};
