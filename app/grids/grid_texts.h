#pragma once
// The numbered texts of the grids and of the windows around them: general
// hints, measurements with their unit and the names of vehicle and item
// kinds. They live in the current language's "others" texts, which replace
// the English defaults kept here; every reader looks them up afresh, so an
// edited text or a language switch shows at the next call.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "app/lang/lang.h"
#include "model/vehicle_if.h"

// The language manager whose current language the texts are read from;
// borrowed, and null restores the built-in one. Until a manager is handed
// over, the texts come from a manager holding only the built-in "en"
// language, as one loaded from a folder without languages.
void SetGridTextLanguages(LangMulti* langs);
// The language the texts are read from now.
LangText& GridTextLanguage();

// Enters the English defaults of the hints, measurements and vehicle kinds
// that the current language lacks, and renews the formats of new vehicle
// and item names.
void RegisterGridTexts();

// The format to fill: a language's text when it takes the arguments of the
// built-in one or none at all (printf ignores what is left over), else the
// built-in text.
const char* FittingFormat(const std::string& text, const char* builtin);

// The English default of hint n, null outside 0 to 49.
const char* DefaultHintText(std::int32_t n);

namespace grid_texts_detail {

// The printf argument kind of one argument, as KESL::PrintfArgKinds spells
// it for the conversion that takes it.
template <class T>
constexpr char ArgKind()
{
    using U = std::remove_cv_t<std::decay_t<T>>;
    if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return 's';
    else if constexpr (std::is_floating_point_v<U>)
        return std::is_same_v<U, long double> ? 'D' : 'd';
    else if constexpr (std::is_enum_v<U>)
        return ArgKind<std::underlying_type_t<U>>();
    else if constexpr (std::is_integral_v<U>)
        return sizeof(U) <= sizeof(int) ? 'i' : (std::is_same_v<U, long> || std::is_same_v<U, unsigned long> ? 'l' : 'q');
    else
        static_assert(sizeof(U) == 0, "a hint text takes numbers and texts only");
}

inline const char* Pass(const std::string& text) { return text.c_str(); }
inline const char* Pass(const char* text) { return text ? text : ""; }
template <class T>
auto Pass(const T& value)
{
    if constexpr (std::is_floating_point_v<T> && !std::is_same_v<T, long double>)
        return static_cast<double>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<std::underlying_type_t<T>>(value);
    else
        return value;
}

// kinds: one letter per argument, as ArgKind gives them.
std::string FormatHint(std::int32_t n, const char* kinds, ...);

}  // namespace grid_texts_detail

// Hint n of the current language, filled printf-style with the arguments;
// "" for n outside 0 to 52 and for arguments that the English text of n does
// not take. A translated text whose conversions do not take them is replaced
// by the English one.
template <class... Args>
std::string GetHintText(std::int32_t n, const Args&... args)
{
    const std::string kinds{grid_texts_detail::ArgKind<Args>()...};
    return grid_texts_detail::FormatHint(n, kinds.c_str(), grid_texts_detail::Pass(args)...);
}

// A measurement held in mm, mm^2, mm^3 or kg, shown in the unit of the code
// (0 to 20); the codes 1, 6, 11 and 16 choose the unit by the value. ""
// for another code.
std::string FormatMetric(std::int32_t code, double value);

// The name of a vehicle kind, or its longer description when asked for and
// one is set; kinds other than 0 to 4 are named as kind 0.
std::string GetVehicleKindText(KESL::Q6D::VehicleKind kind, bool preferDesc = false);
// The kind 0 to 4 whose name is exactly the text, 0 for an empty text and
// kKindUnknown for any other.
KESL::Q6D::VehicleKind ParseVehicleKindText(const std::string& text);
// The names of the kinds a kind cell may hold, by kind, in the current language.
std::vector<std::string> VehicleKindTexts();
// The image of a vehicle kind in the main window's image list, 0 for a kind
// outside 0 to 4.
int VehicleKindImage(KESL::Q6D::VehicleKind kind);
// Every item kind has the one name "000"; an empty name becomes "box" in
// the store.
std::string GetItemText(std::int8_t kind, bool preferDesc = false);
