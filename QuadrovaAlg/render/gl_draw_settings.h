#pragma once
// The painter's colours and options: settings objects, so a settings text
// ("option.cursor_type=5 color.veh_border=#88D8D8D8") reaches each field,
// and each new object starts with the built-in defaults.
#include <string>

#include "core/fields.h"
#include "core/types.h"
#include "io/settings_text.h"

namespace KESL::Q6D {

// Colour words 0xAARRGGBB, written as "#AARRGGBB".
class GLDrawColors : public virtual KESL::ISettings {
public:
    GLDrawColors() = default;
    GLDrawColors(const GLDrawColors&) = default;
    GLDrawColors& operator=(const GLDrawColors&) = default;

    KESL_CLASS_HEAD(GLDrawColors, "GLDrawColors")
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The first character is skipped whatever it is, then up to eight hex
    // digits are read; no digits give 0.
    ULong TextToULong(const std::string& text) const override;
    std::string ULongToText(const ULong& value) const override;

    ULong veh_bottom = 0xFFC8C8C8u;
    ULong veh_border = 0xFFD8D8D8u;
    ULong veh_line = 0xFFB45A5Au;
    ULong veh_axle = 0xFF665544u;
    ULong itm_line = 0xFFA0A0A0u;
    ULong blk_line = 0xFF000000u;
    ULong crd_x = 0x00FF0000u;
    ULong crd_y = 0x000000FFu;
    ULong crd_z = 0x0000FF00u;
    ULong cursor = 0x00000000u;
    ULong darrow = 0x00000000u;

    KESL_STORAGE_BEGIN(GLDrawColors, KESL::ISettings)
    KESL_FIELD(veh_bottom)
    KESL_FIELD(veh_border)
    KESL_FIELD(veh_line)
    KESL_FIELD(veh_axle)
    KESL_FIELD(itm_line)
    KESL_FIELD(blk_line)
    KESL_FIELD(crd_x)
    KESL_FIELD(crd_y)
    KESL_FIELD(crd_z)
    KESL_FIELD(cursor)
    KESL_FIELD(darrow)
    KESL_STORAGE_END()
};

class GLDrawOptions : public virtual KESL::ISettings {
public:
    GLDrawOptions() = default;
    GLDrawOptions(const GLDrawOptions&) = default;
    GLDrawOptions& operator=(const GLDrawOptions&) = default;

    KESL_CLASS_HEAD(GLDrawOptions, "GLDrawOptions")
    Root* Clone(CopyMap* map = nullptr, Root* target = nullptr) const override;

    // The two switches read a text that begins with a decimal digit as that
    // number, so "0" is off; taking the character's code, as other Byte
    // settings do, would make "0" 48 and switch titles on. A number above
    // 255 gives 0. Other texts keep the character rule.
    Byte TextToByte(const std::string& text) const override;
    std::string ByteToText(const Byte& value) const override;

    double shadow_range = 0.8;
    double veh_border = 0.2;
    double dline_arrow_size = 0.1;
    ULong axle_size = 50;
    ULong wheel_size = 400;
    ULong wheel_width = 200;
    ULong border_type = 2;
    Byte show_box_title = 0;
    Byte show_box_arrow = 1;
    ULong cursor_type = 1;

    // The stored order differs from the member order: cursor_type comes
    // before the two switches.
    KESL_STORAGE_BEGIN(GLDrawOptions, KESL::ISettings)
    KESL_FIELD(shadow_range)
    KESL_FIELD(veh_border)
    KESL_FIELD(dline_arrow_size)
    KESL_FIELD(axle_size)
    KESL_FIELD(wheel_size)
    KESL_FIELD(wheel_width)
    KESL_FIELD(border_type)
    KESL_FIELD(cursor_type)
    KESL_FIELD(show_box_title)
    KESL_FIELD(show_box_arrow)
    KESL_STORAGE_END()
};

}  // namespace KESL::Q6D
