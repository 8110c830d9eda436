#pragma once
// The texts of one language: sections of containers of elements, each level
// a map ordered by the unsigned bytes of its keys, and the language file
// "text.xml" they are saved to and loaded from. Texts and keys are
// windows-1251 bytes; they cross into the UTF-8 tree through the codec.
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include <libxml/tree.h>

#include "core/numtext.h"
#include "app/lang/help_builder.h"

// Font character sets a language gives its controls.
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kCyrillicCharset = 204;

// A window whose components take their texts from the store (form_texts.h).
class TextOwner;

class TextContainer;

// The seams to the application's grids and undo history, which stand above
// the languages: the transfers are templates over what they are given, so
// neither side has to derive from anything of the other.

// A task table (a grid manager): its id keys its container in the tables
// section, its title names it, and it moves its column texts itself.
template <class T>
concept TextTable = requires(T& table, TextContainer& container) {
    { table.GetGridId() } -> std::convertible_to<std::string>;
    { table.GetTitle() } -> std::convertible_to<std::string>;
    table.ApplyTexts(container);
    table.CollectTexts(container);
};

// A column (or report node) descriptor's texts and image index.
template <class T>
concept ColumnTexts = requires(const T& column) {
    { column.name } -> std::convertible_to<std::string>;
    { column.hint } -> std::convertible_to<std::string>;
    { column.min_alarm } -> std::convertible_to<std::string>;
    { column.max_alarm } -> std::convertible_to<std::string>;
    { column.image } -> std::convertible_to<std::int32_t>;
};

// An undo/redo description: the menu format and the hint.
template <class T>
concept UndoDescription = requires(T& description) {
    description.format = std::string();
    description.hint = std::string();
};

// The undo history's descriptions: a map from id to description, walked in
// ascending order of id, whose lookup by id inserts what is missing.
template <class T>
concept UndoDescriptions = requires(T& history) {
    { history.GetDescriptions().begin()->first } -> std::convertible_to<std::int32_t>;
    requires UndoDescription<std::remove_reference_t<decltype(history.GetDescriptions()[0])>>;
};

// The key of numbered text n: n in at least three digits ("007", "1000").
std::string NumberedKey(std::int32_t n);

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

    // The element's block on its container's help page, lines ending in
    // CR LF, anchored at key; empty when it has neither title nor help. An
    // image without a bitmap gets an empty cell.
    std::string GetHelpBlock(const std::string& key, const HelpBitmaps& bitmaps) const;

    // The column's texts replace the element's, empty ones included, so a
    // translation may blank a column; an image index below 1 is recorded as
    // none (0). check, help and charset stay.
    template <ColumnTexts Column>
    TextElement& AssignColDescr(const Column& column)
    {
        name = column.name;
        desc = column.hint;
        amin = column.min_alarm;
        amax = column.max_alarm;
        const std::int32_t image = column.image;
        img = image >= 1 ? image : 0;
        return *this;
    }
    // The description takes name and desc as they are, empty ones included.
    template <UndoDescription Description>
    const TextElement& CopyToUndoDesc(Description& description) const
    {
        description.format = name;
        description.hint = desc;
        return *this;
    }
    template <UndoDescription Description>
    TextElement& AssignUndoDesc(const Description& description)
    {
        name = description.format;
        desc = description.hint;
        return *this;
    }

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

    // The help page from the template; an empty page when the template
    // cannot be read, nothing when the page cannot be created.
    void WriteHelpPage(const std::string& page, const std::string& templ, const HelpBitmaps& bitmaps,
                       const std::vector<std::string>* order = nullptr) const;
    // The blocks of the elements whose help does not begin with "-", each
    // followed by a line break.
    // order: the keys to list first, in that order.
    std::string GetHelpBody(const HelpBitmaps& bitmaps, const std::vector<std::string>* order = nullptr) const;

    // The owner's components, last to first, then its hook (form_texts.cpp).
    TextContainer& ApplyControls(TextOwner& owner);
    TextContainer& CollectControls(TextOwner& owner);
    // The texts of the owner's actions, in the shared "Actions" container.
    void ApplyActions(TextOwner& owner);
    void CollectActions(TextOwner& owner);

    // Enters text i under NumberedKey(i) for each i below count (none for 0
    // or less) where the key is missing: a stored text wins over the default.
    // texts holds count non-null texts.
    void AddNumbered(const char* const* texts, std::int32_t count);

    // The table's column texts to and from this container; either way the
    // container is then named with the table's title.
    template <TextTable Table>
    TextContainer& ApplyTable(Table& table)
    {
        table.ApplyTexts(*this);
        name = table.GetTitle();
        return *this;
    }
    template <TextTable Table>
    TextContainer& CollectTable(Table& table)
    {
        table.CollectTexts(*this);
        name = table.GetTitle();
        return *this;
    }

    // Each element, in key order, sets the description whose id its key
    // reads as (atoi-like: "001" and "1" name 1, "abc" names 0), creating the
    // description when it is missing; a later key wins over an earlier one of
    // the same id. Descriptions no key names keep their texts.
    template <UndoDescriptions History>
    TextContainer& ApplyUndoRedo(History& history)
    {
        auto& descriptions = history.GetDescriptions();
        for (const auto& [key, element] : *this)
            element.CopyToUndoDesc(descriptions[KESL::LeadingInteger(key.c_str())]);
        return *this;
    }
    // Each description, by ascending id, into the element NumberedKey(id),
    // created when it is missing, so a language gains the ids it lacked.
    template <UndoDescriptions History>
    TextContainer& CollectUndoRedo(History& history)
    {
        for (const auto& [id, description] : history.GetDescriptions())
            (*this)[NumberedKey(id)].AssignUndoDesc(description);
        return *this;
    }

    std::string name;
    std::string header;
    std::string footer;
};

class TextSection : public TextMap<TextContainer> {
public:
    // One "section" per container.
    void WriteXml(xmlNodePtr node) const;
    void ReadXml(xmlNodePtr node);

    // The contents entries of the containers shown in the help contents,
    // their pages under prefix.
    std::string GetSitemapEntries(const std::string& prefix) const;
    // The pages of the containers whose name and header do not begin with
    // "-", into folder + key + ".htm".
    void WriteHelpPages(const std::string& folder, const std::string& templ, const HelpBitmaps& bitmaps,
                        const HelpTableOrder& order = {}) const;

    // The form's own container, then "Actions" (form_texts.cpp).
    TextSection& ApplyForm(TextOwner& form);
    TextSection& CollectForm(TextOwner& form);

    // The table's container, created when missing, takes the table's texts
    // or gives them; either way it is left with the section's character set.
    template <TextTable Table>
    TextSection& ApplyTable(Table& table)
    {
        TextContainer& container = (*this)[std::string(table.GetGridId())];
        container.ApplyTable(table);
        container.charset = charset;
        return *this;
    }
    template <TextTable Table>
    TextSection& CollectTable(Table& table)
    {
        TextContainer& container = (*this)[std::string(table.GetGridId())];
        container.CollectTable(table);
        container.charset = charset;
        return *this;
    }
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

    // The help of this language into folder, which is created; a template
    // missing there is taken from shipped, whose other files are copied
    // where missing. Nothing when neither folder exists.
    // Table pages list their columns in the given order.
    void GenerateHelp(const std::string& folder, const HelpImages& images, const std::string& shipped,
                      const HelpTableOrder& order = {}) const;
    // The project's file list: a line per page of forms, then of tables.
    std::string GetHelpFiles() const;

    // The character set that a language code stands for.
    static std::uint8_t CharsetOf(const std::string& code);

    // The forms section to a window and back: apply first, then collect.
    LangText& ApplyForm(TextOwner& form);
    LangText& CollectForm(TextOwner& form);

    // A grid's column texts: its container in tables is applied to the grid,
    // or filled from it. Apply first, then collect, so stored texts win and
    // a column the language lacks enters it with the texts it shows.
    template <TextTable Table>
    LangText& ApplyTable(Table& table)
    {
        tables.ApplyTable(table);
        return *this;
    }
    template <TextTable Table>
    LangText& CollectTable(Table& table)
    {
        tables.CollectTable(table);
        return *this;
    }
    // The undo/redo descriptions through the container "undo_redo" of
    // others, created when missing. Each returns the language, so a switch
    // collects into the language it has just applied.
    template <UndoDescriptions History>
    LangText& ApplyUndoRedo(History& history)
    {
        others[kUndoRedo].ApplyUndoRedo(history);
        return *this;
    }
    template <UndoDescriptions History>
    LangText& CollectUndoRedo(History& history)
    {
        others[kUndoRedo].CollectUndoRedo(history);
        return *this;
    }
    static inline const std::string kUndoRedo = "undo_redo";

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
