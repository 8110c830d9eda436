#pragma once
// What the alert tests share: a language of their own, settings without
// records, and a runner that works each form before answering it.
#include "app/alerts/alert_form.h"
#include "app/lang/lang.h"
#include "app/platform/image_list.h"
#include "app/platform/registry.h"
#include "support/clean_settings.h"
#include "support/scripted_modal.h"

#include <QCheckBox>
#include <QSettings>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// An alert answered with a code, the box ticked first when asked.
inline StepRunner::Step Answer(int code, bool tick = false)
{
    return [code, tick](QDialog& form) {
        static_cast<TAlertForm&>(form).CheckBoxShow->setChecked(tick);
        return code;
    };
}

// One alert record as the settings hold it; absent values stay empty.
struct AlertRecord {
    std::optional<std::int32_t> isShow, value, flags;
    std::optional<QString> msg;
    bool operator==(const AlertRecord&) const = default;
};

inline std::optional<AlertRecord> ReadRecord(const std::string& key)
{
    TRegistry registry;
    if (!registry.OpenKey(AlertRecordKey(key), false)) return std::nullopt;
    return AlertRecord{registry.ReadInteger("IsShow"), registry.ReadInteger("Value"), registry.ReadInteger("Flags"),
                       registry.ReadString("Msg")};
}

inline void WriteRecord(const std::string& key, const AlertRecord& record)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(AlertRecordKey(key), true));
    if (record.isShow) registry.WriteInteger("IsShow", *record.isShow);
    if (record.value) registry.WriteInteger("Value", *record.value);
    if (record.flags) registry.WriteInteger("Flags", *record.flags);
    if (record.msg) registry.WriteString("Msg", *record.msg);
}

inline QStringList RecordKeys()
{
    TRegistry registry;
    if (!registry.OpenKey(kAlertsKey, false)) return {};
    return registry.GetKeyNames();
}

using testsupport::ClearSettings;

// Every test starts without settings, with one empty language.
class AlertsTest : public ::testing::Test {
protected:
    AlertsTest()
    {
        ClearSettings();
        langs.emplace_back("en");
        langs.current = 0;
    }
    LangText& Lang() { return langs[0]; }

    LangMulti langs;
    TImageList images;
    StepRunner runner;
};
