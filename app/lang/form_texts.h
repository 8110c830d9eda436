#pragma once
// The texts of a window's components and the store, in both directions. The
// walk sees a window only through the small interfaces below, so it needs no
// widgets: the window library adapts its components to them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/lang/lang_text.h"

// The class of a component, as far as its texts are concerned. The first 26
// are the classes of the handler table; the others derive from one of them
// or are taken by no handler.
enum class TextKind {
    Label,
    SpeedButton,
    BitBtn,
    MenuItem,
    StaticText,
    Panel,
    Button,
    CheckBox,
    AdvPanel,
    TabSheet,
    GroupBox,
    ComboBox,
    AdvProgressBar,
    AdvToolBarMenuButton,
    HTMLabel,
    PaintBox,
    Edit,
    AdvOfficePager,
    AdvStringGrid,
    Image,
    OpenGLPanel,
    HTMLTreeview,
    HTMLViewer,
    HTMLComboBox,
    Memo,
    HintList,
    // Derived from a kind above.
    RetEdit,
    ColorComboBox,
    // Actions: their texts go through "Actions".
    CustomAction,
    Action,
    HintAction,
    // Taken by no handler.
    ToolButton,
    OfficePage,
    Splitter,
    Timer,
    ImageList,
    Dialog,
    Frame,
    Form,
    Other,
};

// The kind a kind derives from, if any.
std::optional<TextKind> ParentKind(TextKind kind);
// True when kind is base or derives from it.
bool IsKind(TextKind kind, TextKind base);

// Whether a component is a control, a menu item or neither: the captioned
// handlers pass over linked, separator and unnamed ones of the first two.
enum class TextRole { Control, MenuItem, Neither };

// One component of a window. Texts are windows-1251.
class TextComponent {
public:
    virtual ~TextComponent() = default;

    virtual std::string Name() const = 0;
    virtual TextKind Kind() const = 0;
    virtual TextRole Role() const = 0;
    // Linked to an action, whose texts it then shows.
    virtual bool HasAction() const = 0;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual std::string Hint() const = 0;
    virtual void SetHint(const std::string& text) = 0;
    // The text of kinds that keep it elsewhere than in the caption (a list's
    // lines, a caption bar, a progress format).
    virtual std::string MainText() const = 0;
    virtual void SetMainText(const std::string& text) = 0;
    virtual void SetFontCharset(std::uint8_t charset) = 0;
    // -1 when it has none.
    virtual std::int32_t ImageIndex() const = 0;

    // What the component showed when it was registered, before any language
    // was applied: what an empty stored text falls back to.
    virtual std::string RegisteredCaption() const = 0;
    virtual std::string RegisteredHint() const = 0;
    virtual std::string RegisteredMainText() const = 0;
};

// What a window's class adds at the end of each walk: naming its container,
// texts no handler reaches, the character set of its fonts.
class TextHooks {
public:
    virtual ~TextHooks() = default;
    virtual void CollectTexts(TextContainer& container) = 0;
    virtual void ApplyTexts(TextContainer& container) = 0;
};

// A form, a frame or a page: its components in design order.
class TextOwner {
public:
    virtual ~TextOwner() = default;
    virtual std::string Name() const = 0;
    virtual std::size_t ComponentCount() const = 0;
    virtual TextComponent& Component(std::size_t index) = 0;
    // Null for a class without hooks.
    virtual TextHooks* Hooks() { return nullptr; }
};

// The key of a window's container: its name cut to 8 characters.
std::string FormKey(const std::string& name);

enum class TextFamily { Captioned, Special, HintOnly };

// One place of the handler table.
struct FormTextRow {
    int place;
    TextKind kind;
    TextFamily family;
    // Written into a new element's img (0 leaves it at 0).
    std::int32_t icon;
};

// The handler table: a component goes to the first row whose handler takes it.
extern const std::array<FormTextRow, 26> kFormTextTable;

// The class icon of a table kind; 0 for any other.
std::int32_t ClassIcon(TextKind kind);

// Offer the component to the table's handlers in order; the row that took it,
// or null. The element is the working one when collecting, the stored one
// when applying (which an applier may back-fill).
const FormTextRow* CollectComponentTexts(TextElement& element, TextComponent& component);
const FormTextRow* ApplyComponentTexts(TextElement& element, TextComponent& component);

// The handlers of the captioned and hint-only families for one kind of the
// table: true when they took the component. A collector writes the kind's
// class icon into an img of 0. An applier puts a stored text that is not
// empty on the component; for an empty one it puts back the text registered
// with the component and stores that.
bool CollectCaptionTexts(TextElement& element, TextComponent& component, TextKind kind);
bool ApplyCaptionTexts(TextElement& element, TextComponent& component, TextKind kind);
bool CollectHintTexts(TextElement& element, TextComponent& component, TextKind kind);
bool ApplyHintTexts(TextElement& element, TextComponent& component, TextKind kind);
// The special kinds move their main text and hint, linked or unnamed alike;
// the applier records the element's character set on the component each time.
bool CollectSpecialTexts(TextElement& element, TextComponent& component, TextKind kind);
bool ApplySpecialTexts(TextElement& element, TextComponent& component, TextKind kind);

// An action's caption, hint and image index, whatever the element held; false
// for anything outside the Action line. Applying goes through
// ApplyCaptionTexts with TextKind::Action.
bool CollectActionTexts(TextElement& element, TextComponent& component);
