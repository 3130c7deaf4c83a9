/*
 * Puts plan files on disk and takes them through the same steps for every test: AddPlan writes the
 * file and registers it, Select fills the record, and FileBytes reads back what a save left. The
 * records live in modBandPlan's global MainBands, hence the reset on both construction and
 * destruction.
 */
#include "BandPlanFixture.h"

#include <QCoreApplication>
#include <QFile>

BandPlanFixture::BandPlanFixture() { modBandPlan::ResetForTest(); }

BandPlanFixture::~BandPlanFixture() { modBandPlan::ResetForTest(); }

int BandPlanFixture::AddPlan(const QString& name, const QByteArray& content) {
    QFile file(folder.filePath(name + QStringLiteral(".bpl")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content, so the file is complete before its record is made.
    file.close();
    return modBandPlan::AddMainBand(folder.path(), name + QStringLiteral(".bpl")).Index;
}

MainBandRecord& BandPlanFixture::Select(int index) {
    MainBandRecord& band = modBandPlan::MainBands[index];
    // Defaults come first, since the load lays the file's values over them.
    EXPECT_TRUE(modBandPlan::InitialiseBandPlan(band));
    EXPECT_TRUE(modBandPlan::LoadBandPlan(band));
    return band;
}

QByteArray BandPlanFixture::FileBytes(int index) const {
    QFile file(modBandPlan::MainBands[index].FileName);
    // A file that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList BandPlanFixture::Messages() const {
    QStringList prompts;
    for (const FakeUserDialogs::Shown& shown : dialogs.shown) prompts << shown.prompt;
    return prompts;
}

QByteArray BandPlanFixture::Fixture(const char* fileName) {
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/" BANDPLAN_FIXTURES "/") + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

void BandPlanFixture::ChangeEveryBlock(MainBandRecord& band) {
    for (SubBandRecord& subBand : band.SubBands) {
        subBand.Settings.Changed = true;
        for (PresetRecord& preset : subBand.Presets) preset.Settings.Changed = true;
    }
}
