#include "platform/SettingsStore.h"

#include "support/FakeUserDialogs.h"
#include "support/TemporarySettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

class SettingsStore : public ::testing::Test {
protected:
    QByteArray FileBytes() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TemporarySettings settings;
    QString path = settings.FilePath();
    FakeUserDialogs dialogs;
};

}  // namespace

TEST_F(SettingsStore, RoundTripsThroughTheFileOnceTheLoopIsIdle) {
    EXPECT_EQ(SettingsFilePath(), path);
    SaveSetting("CY27EE16", "CLKIn", "10000000");
    SaveSettingBool("NoiseBlanker", "Enabled", true);
    SaveSettingLong("LMSNotchFilter", "Taps", -64);
    SaveSettingSingle("LMSNoiseReducer", "Gain", 0.1f);
    SaveSettingDouble("LMSNoiseReducer", "Leak", 1e-7);
    EXPECT_FALSE(QFile::exists(path));  // coalesced: nothing written yet
    QCoreApplication::processEvents();
    EXPECT_EQ(FileBytes(), QByteArray("[CY27EE16]\r\nCLKIn=10000000\r\n"
                                      "[NoiseBlanker]\r\nEnabled=True\r\n"
                                      "[LMSNotchFilter]\r\nTaps=-64\r\n"
                                      "[LMSNoiseReducer]\r\nGain=0.1\r\nLeak=1e-07\r\n"));

    ResetSettingsForTest();  // a new run reads the file
    EXPECT_EQ(GetSetting("cy27ee16", "ClkIn", "0"), "10000000");
    EXPECT_EQ(GetSetting("CY27EE16", "Missing", "default"), "default");
    EXPECT_TRUE(GetSettingBool("NoiseBlanker", "Enabled", false));
    EXPECT_EQ(GetSettingLong("LMSNotchFilter", "Taps", 0), -64);
    EXPECT_EQ(GetSettingSingle("LMSNoiseReducer", "Gain", 0), 0.1f);
    EXPECT_EQ(GetSettingDouble("LMSNoiseReducer", "Leak", 0), 1e-7);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SettingsStore, TypedReadsConvertOrKeepTheDefault) {
    SaveSetting("T", "Number", "3");
    SaveSetting("T", "Zero", "0");
    SaveSetting("T", "Word", "True");
    SaveSetting("T", "Half", "2.5");
    SaveSetting("T", "Text", "abc");
    SaveSetting("T", "Huge", "1e300");
    EXPECT_TRUE(GetSettingBool("T", "Number", false));
    EXPECT_FALSE(GetSettingBool("T", "Zero", true));
    EXPECT_EQ(GetSettingLong("T", "Word", 5), -1);
    EXPECT_EQ(GetSettingLong("T", "Half", 0), 2);
    EXPECT_TRUE(GetSettingBool("T", "Text", true));
    EXPECT_EQ(GetSettingLong("T", "Text", 7), 7);
    EXPECT_EQ(GetSettingLong("T", "Huge", 7), 7);
    EXPECT_EQ(GetSettingSingle("T", "Huge", 1.5f), 1.5f);
    EXPECT_EQ(GetSettingDouble("T", "Missing", 2.25), 2.25);
}

TEST_F(SettingsStore, FlushWritesAtOnceAndKeepsOtherLines) {
    WriteFile("; kept\r\n[ComDlg]\r\nCustomColour0=255\r\n");
    SaveSetting("ComDlg", "customcolour0", "65535");
    FlushSettings();
    EXPECT_EQ(FileBytes(), QByteArray("; kept\r\n[ComDlg]\r\nCustomColour0=65535\r\n"));
    EXPECT_FALSE(QFile::exists(path + ".bad"));
}

TEST_F(SettingsStore, ADamagedFileIsKeptAsideAndReportedOnce) {
    const QByteArray damaged("[ComDlg]\r\nCustomColour0=\0\0\0\x01", 26);
    WriteFile(damaged);
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour0", "7"), "7");
    EXPECT_EQ(GetSetting("ComDlg", "CustomColour1", "8"), "8");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains("RovuvOZI.ini.bad"));
    EXPECT_EQ(dialogs.shown[0].style, MsgBoxStyle::Exclamation);

    SaveSetting("ComDlg", "CustomColour0", "1");
    FlushSettings();
    QFile aside(path + ".bad");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    EXPECT_EQ(FileBytes(), QByteArray("[ComDlg]\r\nCustomColour0=1\r\n"));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}
