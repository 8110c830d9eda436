/*
 * Keeps the English texts of hints, measurements and vehicle kinds by number and fills or looks up
 * the current language's version of them. Readers reach a text through Others, which asks
 * GridTextLanguage for the language in force, and RegisterGridTexts enters the defaults into that
 * same language. A format read from a language passes FittingFormat, with the English text as the
 * measure, before FormatWhole fills it. The shared state is the borrowed handedLanguages pointer
 * and the texts themselves, to which GetItemText may also write.
 */
#include "app/grids/grid_texts.h"

#include <cstdarg>
#include <cstddef>

#include "core/format.h"

namespace {

// The counts are written out by hand. A table with more entries than its count does not compile,
// but one with fewer is padded with null pointers, so a count must grow together with its table.
constexpr std::int32_t kHintCount = 53;
constexpr std::int32_t kMetricCount = 21;
constexpr std::int32_t kVehicleKindCount = 6;
// Kinds 0 to 4 have names the grid offers; "005" is only a text.
constexpr std::int32_t kParsedKindCount = 5;

// The index is the hint number, which callers write as a literal (21 is "yes", 22 is "no"), so new
// texts belong at the end. The conversions of an entry and their order fix which arguments
// GetHintText accepts for it.
const char* const kHints[kHintCount] = {
    "Cant set value '%s' for this cell by reason:\n%s",
    "Alg-Settings",
    "Vehicles",
    "Pallets",
    "Items",
    "<b>Vehicles</b> (vehicles %s, types: %d, volume: %s, mass: %s)",
    "<b>Items</b> (items: %d, types: %d, volume: %s, mass: %s)",
    "<b>Alg-Settings</b> (speed: %s, features: %s)",
    "<b>Pallets</b> (pallets: %s, types: %d)",
    "<i>items: %d, types: %d, volume: %s, mass: %s</i>",
    "Some parameters of this object are incorrect",
    "Some items of this group are incorrect",
    "Some items or groups are incorrect",
    "Move row up",
    "Move row down",
    "Add item in this group",
    "Delete all items from this group",
    "Some vehicles are incorrect",
    "no limit",
    "up",
    "down",
    "yes",
    "no",
    "Some pallets are incorrect",
    "Result",
    "Restore tab with solution \"%s\"",
    "Report",
    "Task",
    "Report open/save",
    "Progress",
    "Error",
    "There is no help for this object of program.",
    "new",
    "plane",
    "Open file|q6?|xml|txt|*",
    "Save file|.q6d|xml|txt|htm|*",
    "Import alg. settings from file|q6a|q6d|xml|xls|csv|*",
    "Export alg. settings to file|q6a|xml|xls|csv|htm|*",
    "Import vehicles from file|xls|q6v|q6d|xml|csv|*",
    "Export vehicles to file|xlsx|q6v|xml|xls|csv|htm|*",
    "Import pallets from file|q6p|q6d|xml|xls|csv|*",
    "Export pallets to file|q6p|xml|xls|csv|htm|*",
    "Import items from file|xls|q6i|q6d|xml|csv|txt|*",
    "Export items to file|xlsx|q6i|xml|csv|txt|htm|*",
    "Import results from file|q6r|q6d|*",
    "Export results to file|q6r|xml|*",
    "Save report to HTML format.",
    "Save report to PDF format.",
    "Incorrect positions of axles.",
    "Incorrect size of vehicle roof.",
    "Fits no vehicle in any of its allowed orientations.",
    "Heavier than the tonnage of every vehicle.",
    "The limit is below the empty vehicle's load on this axle, %.0f.",
};

// A translated text may change the wording of a unit but not the scale, since the factor comes
// from this table.
struct Metric {
    const char* text;
    // Held unit to shown unit; 0 for the codes that choose a unit.
    double factor;
};

// The index is the code of FormatMetric, whose unit choice names these positions by number, so the
// order must hold. The entries with factor 0 keep their place in the numbering and are not used
// for formatting.
const Metric kMetrics[kMetricCount] = {
    {"%3.2f %%", 100},      {"distanse", 0},        {"%.0f mm", 1},         {"%.0f cm", 0.1},
    {"%.0f m", 0.001},      {"%.0f km", 0.000001},  {"square", 0},          {"%.0f mm^2", 1},
    {"%.0f cm^2", 0.01},    {"%.0f m^2", 1e-6},     {"%.0f km^2", 1e-12},   {"volume", 0},
    {"%.0f mm^3", 1},       {"%.0f cm^3", 0.001},   {"%.0f m^3", 1e-9},     {"%.0f km^3", 1e-18},
    {"mass", 0},            {"%.0f g", 1000},       {"%.0f kg", 1},         {"%.0f t", 0.001},
    {"%.0f kt", 0.000001},
};

const char* const kVehicleKinds[kVehicleKindCount] = {"Container", "Lorry", "FreightCar", "Trailer", "SemiTrailer",
                                                      "Truck"};

// Room of the first try; texts are never cut below kMaxRoom.
constexpr std::size_t kHintRoom = 1024;
constexpr std::size_t kMetricRoom = 258;
// Only a width such as "%99999d" in a language file reaches this.
constexpr std::size_t kMaxRoom = 64 * 1024;

// The reference belongs to the language current at the call, so it is fetched again for each use
// and not kept across a language switch.
TextContainer& Others(const char* container) { return GridTextLanguage().others[container]; }

// The format with the arguments, in more room while the text fills it.
std::string FormatWhole(std::size_t room, const char* format, va_list args)
{
    // A text that fills its room may have been cut, so it is made again in twice the room: in
    // 1024, one of 1022 characters is returned and one of 1023 is retried. Formatting uses up a
    // va_list, hence a fresh copy per try.
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        std::string text = KESL::FormatCV(room, format, copy);
        va_end(copy);
        if (text.size() + 1 < room || room >= kMaxRoom) return text;
        room *= 2;
    }
}

// Turns a plain argument into a va_list. The inner call picks the overload above, because an exact
// parameter wins over an ellipsis.
std::string FormatWhole(std::size_t room, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatWhole(room, format, args);
    va_end(args);
    return text;
}

// Built at the first call and kept for the rest of the run, so references into it stay usable.
LangMulti& BuiltInLanguages()
{
    static LangMulti langs = [] {
        LangMulti l;
        LangText& en = l.emplace_back("en");
        en.name = en.code;
        return l;
    }();
    return langs;
}

// Not owned: the manager must outlive its use here, or null must be handed over before it goes.
LangMulti* handedLanguages = nullptr;

// Replaces the entry even when the language has one, but keeps the charset of its container.
void Renew(const char* container, const char* key, const char* name)
{
    TextContainer& c = Others(container);
    TextElement fresh(name, std::string(), 0);
    fresh.charset = c.charset;
    c[key] = fresh;
}

}  // namespace

void SetGridTextLanguages(LangMulti* langs) { handedLanguages = langs; }

LangText& GridTextLanguage()
{
    // Both choices hold at least one language, an empty manager counting as none, so front() below
    // is valid when current is out of range.
    LangMulti& langs = handedLanguages && !handedLanguages->empty() ? *handedLanguages : BuiltInLanguages();
    const std::size_t current = static_cast<std::size_t>(langs.current);
    return langs.current >= 0 && current < langs.size() ? langs[current] : langs.front();
}

void RegisterGridTexts()
{
    Others("hints").AddNumbered(kHints, kHintCount);
    const char* metrics[kMetricCount];
    for (std::int32_t n = 0; n < kMetricCount; ++n) metrics[n] = kMetrics[n].text;
    Others("metrics").AddNumbered(metrics, kMetricCount);
    Others("vehicles").AddNumbered(kVehicleKinds, kVehicleKindCount);
    Renew("vehicles", "new", "vehicle%02d");
    Renew("items", "new", "item%02d");
    // The items' one kind, named in every language from the start.
    static const char* const kItemKinds[] = {"box"};
    Others("items").AddNumbered(kItemKinds, 1);
}

// The result can point into text, so the caller must keep that string alive until the formatting
// is done.
const char* FittingFormat(const std::string& text, const char* builtin)
{
    std::string kinds;
    if (KESL::PrintfArgKinds(text.c_str(), kinds) && kinds.empty()) return text.c_str();
    return KESL::CheckedPrintfFormat(text.c_str(), builtin);
}

const char* DefaultHintText(std::int32_t n) { return n >= 0 && n < kHintCount ? kHints[n] : nullptr; }

std::string grid_texts_detail::FormatHint(std::int32_t n, const char* kinds, ...)
{
    const char* builtin = DefaultHintText(n);
    if (!builtin) return std::string();
    // The English text is the contract of the callers; arguments it does
    // not take would reach printf unchecked.
    std::string want;
    // Hint 5, for example, takes a text, a whole number and two texts, "siss". A floating-point
    // second argument gives "sdss", and the result is empty.
    if (!KESL::PrintfArgKinds(builtin, want) || want != kinds) return std::string();
    // A copy, which keeps the format in place while it is being filled.
    const std::string text = Others("hints")[NumberedKey(n)].name;
    va_list args;
    va_start(args, kinds);
    std::string result = FormatWhole(kHintRoom, FittingFormat(text, builtin), args);
    va_end(args);
    return result;
}

std::string FormatMetric(std::int32_t code, double value)
{
    if (code < 0 || code >= kMetricCount) return std::string();
    const double v = value;
    // The four choosing codes call this function again with a code that has a factor, so the
    // recursion is one level deep. With code 1, 12000 mm goes to code 4 and reads "12 m"; with
    // code 16, 0.5 kg goes to code 17 and reads "500 g".
    switch (code) {
    case 1:
        return FormatMetric(v < -1e6 ? 5 : v < -1000 ? 4 : v < 1000 ? 2 : v < 1e6 ? 4 : 5, value);
    case 6:
        return FormatMetric(v < -1e12  ? 10
                            : v < -1e6 ? 9
                            : v < -1e4 ? 8
                            : v < 1e4  ? 7
                            : v < 1e6  ? 8
                            : v < 1e12 ? 9
                                       : 10,
                            value);
    case 11:
        return FormatMetric(v < -1e18  ? 15
                            : v < -1e9 ? 14
                            : v < -1e6 ? 13
                            : v < 1e6  ? 12
                            : v < 1e9  ? 13
                            : v < 1e18 ? 14
                                       : 15,
                            value);
    case 16:
        return FormatMetric(v < -1e6    ? 20
                            : v < -1000 ? 19
                            : v < -1    ? 18
                            : v < 1     ? 17
                            : v < 1000  ? 18
                            : v < 1e6   ? 19
                                        : 20,
                            value);
    default:
        break;
    }
    const Metric& metric = kMetrics[code];
    const std::string text = Others("metrics")[NumberedKey(code)].name;
    return FormatWhole(kMetricRoom, FittingFormat(text, metric.text), value * metric.factor);
}

std::string GetVehicleKindText(KESL::Q6D::VehicleKind kind, bool preferDesc)
{
    // A kind outside 0 to 4 takes the name of kind 0, so parsing that name gives 0 back and not
    // kKindUnknown.
    const std::int32_t n = kind >= 0 && kind < kParsedKindCount ? kind : 0;
    const TextElement& e = Others("vehicles")[NumberedKey(n)];
    return preferDesc && !e.desc.empty() ? e.desc : e.name;
}

KESL::Q6D::VehicleKind ParseVehicleKindText(const std::string& text)
{
    if (text.empty()) return KESL::Q6D::kKindContainer;
    TextContainer& c = Others("vehicles");
    // Compares names of the current language, case included, and the first match wins.
    // Descriptions are not tried, so a text obtained with preferDesc may not read back.
    for (std::int32_t n = 0; n < kParsedKindCount; ++n)
        if (c[NumberedKey(n)].name == text) return static_cast<KESL::Q6D::VehicleKind>(n);
    return KESL::Q6D::kKindUnknown;
}

std::vector<std::string> VehicleKindTexts()
{
    TextContainer& c = Others("vehicles");
    std::vector<std::string> texts;
    // The position in the result is the kind's number, and "005" is left out because it cannot be
    // parsed back.
    for (std::int32_t n = 0; n < kParsedKindCount; ++n) texts.push_back(c[NumberedKey(n)].name);
    return texts;
}

int VehicleKindImage(KESL::Q6D::VehicleKind kind)
{
    switch (kind) {
    case KESL::Q6D::kKindContainer:
        return 5;
    case KESL::Q6D::kKindLorry:
        return 6;
    case KESL::Q6D::kKindFreightCar:
        return 7;
    case KESL::Q6D::kKindTrailer:
        return 202;
    case KESL::Q6D::kKindSemiTrailer:
        return 203;
    default:
        return 0;
    }
}

std::string GetItemText(std::int8_t /*kind*/, bool preferDesc)
{
    // The engine's items are of kind 0 only, so every kind reads "000".
    TextElement& e = Others("items")["000"];
    // A description that is returned here leaves an empty name as it is; the next line repairs the
    // name through the reference, in the language's own store.
    if (preferDesc && !e.desc.empty()) return e.desc;
    if (e.name.empty()) e.name = "box";
    return e.name;
}
