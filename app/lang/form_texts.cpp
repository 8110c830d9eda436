/*
 * Moves texts between a window's components and the keyed elements of a language, with one walk
 * for each direction. Both walks offer a component to the rows of one table in order, and the
 * first handler that accepts it does the copying. Collecting fills a working copy that enters the
 * store once a handler has taken it; applying works on the stored element itself, so empty texts
 * there are filled from the registered ones. Actions have no row and get a second walk over the
 * same components.
 */
#include "app/lang/form_texts.h"

namespace {

// One container for the whole section: actions of the same name in different windows share one
// element.
const char* const kActions = "Actions";
constexpr std::size_t kFormKeyLength = 8;

struct Derivation {
    TextKind kind;
    TextKind parent;
};

// RetEdit and ColorComboBox have no row of their own, so these pairs are what brings them to the
// Edit and ComboBox handlers.
constexpr Derivation kDerivations[] = {
    {TextKind::BitBtn, TextKind::Button},
    {TextKind::RetEdit, TextKind::Edit},
    {TextKind::ColorComboBox, TextKind::ComboBox},
    {TextKind::Action, TextKind::CustomAction},
    {TextKind::HintAction, TextKind::CustomAction},
};

// Linked components show their action's texts, separators have none, and an
// unnamed one has no key of its own worth keeping.
bool PassedOver(const TextComponent& component)
{
    const TextRole role = component.Role();
    // Components that are neither control nor menu item are never passed over, even when linked or
    // unnamed, so this test comes before the others.
    if (role == TextRole::Neither) return false;
    if (component.HasAction()) return true;
    if (role == TextRole::MenuItem && component.Caption() == "-") return true;
    return component.Name().empty();
}

// An empty stored text is never applied: the component goes back to the text
// it was registered with, and the store learns that one. Going back matters
// when another language's text is on the component, which the new language
// must neither show nor store.
template <class Set>
void ApplyText(std::string& stored, const std::string& shown, const std::string& registered, Set set)
{
    if (!stored.empty()) {
        set(stored);
        return;
    }
    // With nothing stored, "Datei" shown and "File" registered, the component is set back to
    // "File" and the store receives "File" too. When shown and registered agree, the setter is not
    // called.
    if (shown != registered) set(registered);
    stored = registered;
}

void ApplyHint(TextElement& element, TextComponent& component)
{
    ApplyText(element.desc, component.Hint(), component.RegisteredHint(),
              [&](const std::string& text) { component.SetHint(text); });
}

// A component the language stores nothing for shows its registered texts,
// not those another language put on it; nothing enters the store.
void PutBackRegistered(TextComponent& component, std::uint8_t charset)
{
    // Both texts of the scratch element are empty, which sends each ApplyText down its registered
    // branch. The charset is filled in because the special handlers pass it on to the component.
    TextElement scratch;
    scratch.charset = charset;
    ApplyComponentTexts(scratch, component);
}

// The same for an action that "Actions" lacks.
void PutBackRegisteredAction(TextComponent& component)
{
    TextElement scratch;
    ApplyCaptionTexts(scratch, component, TextKind::Action);
}

void TakeIcon(TextElement& element, TextKind kind)
{
    // A nonzero img from the store is kept. The row's kind decides, not the component's: a
    // ColorComboBox taken by the ComboBox row gets 134, while ClassIcon of its own kind would give
    // 0.
    if (element.img == 0) element.img = ClassIcon(kind);
}

bool Collect(const FormTextRow& row, TextElement& element, TextComponent& component)
{
    switch (row.family) {
    case TextFamily::Captioned: return CollectCaptionTexts(element, component, row.kind);
    case TextFamily::Special: return CollectSpecialTexts(element, component, row.kind);
    case TextFamily::HintOnly: return CollectHintTexts(element, component, row.kind);
    }
    return false;
}

bool Apply(const FormTextRow& row, TextElement& element, TextComponent& component)
{
    switch (row.family) {
    case TextFamily::Captioned: return ApplyCaptionTexts(element, component, row.kind);
    case TextFamily::Special: return ApplySpecialTexts(element, component, row.kind);
    case TextFamily::HintOnly: return ApplyHintTexts(element, component, row.kind);
    }
    return false;
}

}  // namespace

std::optional<TextKind> ParentKind(TextKind kind)
{
    for (const Derivation& d : kDerivations)
        if (d.kind == kind) return d.parent;
    return std::nullopt;
}

bool IsKind(TextKind kind, TextKind base)
{
    // Climbs from kind through its parents: BitBtn asked about Button matches at the second step,
    // while Button asked about BitBtn runs out of parents and gives false. A cycle in kDerivations
    // would keep an unmatched search running forever.
    for (std::optional<TextKind> k = kind; k; k = ParentKind(*k))
        if (*k == base) return true;
    return false;
}

std::string FormKey(const std::string& name)
{
    // Shorter names pass whole. Windows whose names agree in the first 8 bytes share one
    // container.
    return name.substr(0, kFormKeyLength);
}

// A kind derived from another of the table comes before it (BitBtn, Button).
const std::array<FormTextRow, 26> kFormTextTable = {{
    {1, TextKind::Label, TextFamily::Captioned, 134},
    {2, TextKind::SpeedButton, TextFamily::Captioned, 0},
    {3, TextKind::BitBtn, TextFamily::Captioned, 0},
    {4, TextKind::MenuItem, TextFamily::Captioned, 134},
    {5, TextKind::StaticText, TextFamily::Captioned, 134},
    {6, TextKind::Panel, TextFamily::Captioned, 134},
    {7, TextKind::Button, TextFamily::Captioned, 0},
    {8, TextKind::CheckBox, TextFamily::Captioned, 0},
    {9, TextKind::AdvPanel, TextFamily::Special, 134},
    {10, TextKind::TabSheet, TextFamily::Captioned, 0},
    {11, TextKind::GroupBox, TextFamily::Captioned, 0},
    {12, TextKind::ComboBox, TextFamily::Special, 134},
    {13, TextKind::AdvProgressBar, TextFamily::Special, 135},
    {14, TextKind::AdvToolBarMenuButton, TextFamily::Captioned, 0},
    // Its collector never touches img.
    {15, TextKind::HTMLabel, TextFamily::Special, 0},
    {16, TextKind::PaintBox, TextFamily::HintOnly, 33},
    {17, TextKind::Edit, TextFamily::HintOnly, 0},
    {18, TextKind::AdvOfficePager, TextFamily::HintOnly, 0},
    {19, TextKind::AdvStringGrid, TextFamily::HintOnly, 75},
    {20, TextKind::Image, TextFamily::HintOnly, 33},
    {21, TextKind::OpenGLPanel, TextFamily::HintOnly, 76},
    {22, TextKind::HTMLTreeview, TextFamily::HintOnly, 0},
    {23, TextKind::HTMLViewer, TextFamily::HintOnly, 0},
    {24, TextKind::HTMLComboBox, TextFamily::HintOnly, 0},
    {25, TextKind::Memo, TextFamily::HintOnly, 0},
    {26, TextKind::HintList, TextFamily::HintOnly, 0},
}};

std::int32_t ClassIcon(TextKind kind)
{
    for (const FormTextRow& row : kFormTextTable)
        if (row.kind == kind) return row.icon;
    return 0;
}

const FormTextRow* CollectComponentTexts(TextElement& element, TextComponent& component)
{
    // A refusing handler returns before it writes, so the element reaches the next row unchanged.
    // A linked button is refused by all rows, which gives null.
    for (const FormTextRow& row : kFormTextTable)
        if (Collect(row, element, component)) return &row;
    return nullptr;
}

const FormTextRow* ApplyComponentTexts(TextElement& element, TextComponent& component)
{
    for (const FormTextRow& row : kFormTextTable)
        if (Apply(row, element, component)) return &row;
    return nullptr;
}

bool CollectCaptionTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (PassedOver(component) || !IsKind(component.Kind(), kind)) return false;
    element.name = component.Caption();
    element.desc = component.Hint();
    TakeIcon(element, kind);
    return true;
}

bool ApplyCaptionTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (PassedOver(component) || !IsKind(component.Kind(), kind)) return false;
    ApplyText(element.name, component.Caption(), component.RegisteredCaption(),
              [&](const std::string& text) { component.SetCaption(text); });
    ApplyHint(element, component);
    return true;
}

bool CollectHintTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (!IsKind(component.Kind(), kind)) return false;
    element.desc = component.Hint();
    TakeIcon(element, kind);
    return true;
}

bool ApplyHintTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (!IsKind(component.Kind(), kind)) return false;
    ApplyHint(element, component);
    return true;
}

bool CollectSpecialTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (!IsKind(component.Kind(), kind)) return false;
    element.name = component.MainText();
    element.desc = component.Hint();
    TakeIcon(element, kind);
    return true;
}

bool ApplySpecialTexts(TextElement& element, TextComponent& component, TextKind kind)
{
    if (!IsKind(component.Kind(), kind)) return false;
    // The value comes from the element, so callers must have set its charset before this;
    // ApplyControls and PutBackRegistered do.
    component.SetFontCharset(element.charset);
    ApplyText(element.name, component.MainText(), component.RegisteredMainText(),
              [&](const std::string& text) { component.SetMainText(text); });
    ApplyHint(element, component);
    return true;
}

bool CollectActionTexts(TextElement& element, TextComponent& component)
{
    // HintAction derives from CustomAction, not from Action, so it is refused here, as is a plain
    // CustomAction.
    if (!IsKind(component.Kind(), TextKind::Action)) return false;
    element.name = component.Caption();
    element.desc = component.Hint();
    // Overwrites img on each collection, -1 included, where TakeIcon would keep a nonzero one.
    element.img = component.ImageIndex();
    return true;
}

TextContainer& TextContainer::CollectControls(TextOwner& owner)
{
    // Last to first: of components that share a key, the first one's texts stay.
    for (std::size_t i = owner.ComponentCount(); i-- > 0;) {
        TextComponent& component = owner.Component(i);
        const std::string key = component.Name();
        TextElement working;
        working.charset = charset;
        // Starting from the stored element keeps what the handlers do not write, such as an img
        // already set. Working on a copy means that a component no handler takes leaves the store
        // as it was.
        if (const TextElement* stored = Find(key)) working = *stored;
        if (!CollectComponentTexts(working, component)) continue;
        TextElement& element = (*this)[key];
        element = working;
        element.charset = charset;
    }
    if (TextHooks* hooks = owner.Hooks()) hooks->CollectTexts(*this);
    return *this;
}

TextContainer& TextContainer::ApplyControls(TextOwner& owner)
{
    for (std::size_t i = owner.ComponentCount(); i-- > 0;) {
        TextComponent& component = owner.Component(i);
        TextElement* element = Find(component.Name());
        if (!element) {
            PutBackRegistered(component, charset);
            continue;
        }
        element->charset = charset;
        ApplyComponentTexts(*element, component);
    }
    if (TextHooks* hooks = owner.Hooks()) hooks->ApplyTexts(*this);
    return *this;
}

void TextContainer::ApplyActions(TextOwner& owner)
{
    // The walk meets every component of the window, yet ApplyCaptionTexts asked for
    // TextKind::Action refuses all kinds but Action itself, with or without a stored element.
    for (std::size_t i = owner.ComponentCount(); i-- > 0;) {
        TextComponent& component = owner.Component(i);
        if (TextElement* element = Find(component.Name()))
            ApplyCaptionTexts(*element, component, TextKind::Action);
        else
            PutBackRegisteredAction(component);
    }
}

void TextContainer::CollectActions(TextOwner& owner)
{
    for (std::size_t i = owner.ComponentCount(); i-- > 0;) {
        TextComponent& component = owner.Component(i);
        const std::string key = component.Name();
        TextElement working;
        if (const TextElement* stored = Find(key)) working = *stored;
        if (!CollectActionTexts(working, component)) continue;
        TextElement& element = (*this)[key];
        element = working;
        element.charset = charset;
    }
}

TextSection& TextSection::CollectForm(TextOwner& form)
{
    TextContainer& own = (*this)[FormKey(form.Name())];
    own.charset = charset;
    own.CollectControls(form);
    TextContainer& actions = (*this)[kActions];
    actions.charset = charset;
    actions.CollectActions(form);
    return *this;
}

TextSection& TextSection::ApplyForm(TextOwner& form)
{
    // A language without form texts leaves the design-time texts, which the
    // collection that follows then learns.
    if (empty()) {
        // Both calls are made for each component and at most one acts: the table has no row for
        // Action, and the Action handler refuses the table's kinds. Only scratch elements are
        // filled, so the section stays empty.
        for (std::size_t i = form.ComponentCount(); i-- > 0;) {
            PutBackRegistered(form.Component(i), charset);
            PutBackRegisteredAction(form.Component(i));
        }
        return *this;
    }
    // From here the window gets a container even when the language had none for it, so the
    // emptiness test has to come first. Components without an element in it show their registered
    // texts.
    TextContainer& own = (*this)[FormKey(form.Name())];
    own.charset = charset;
    own.ApplyControls(form);
    TextContainer& actions = (*this)[kActions];
    actions.charset = charset;
    actions.ApplyActions(form);
    return *this;
}

LangText& LangText::ApplyForm(TextOwner& form)
{
    forms.ApplyForm(form);
    return *this;
}

// Overwrites the stored captions and hints with what the components show now, so it belongs after
// ApplyForm for the same language. Run first, it would store under this language the texts another
// one left on the window.
LangText& LangText::CollectForm(TextOwner& form)
{
    forms.CollectForm(form);
    return *this;
}
