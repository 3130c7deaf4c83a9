// Any bytes as a band-plan file: read with its headers, sub-bands, preset headers and the
// settings blocks of the used presets, then saved with every block changed.

#include "app/PumpMessages.h"
#include "bandplan/modBandPlan.h"
#include "platform/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Damage is reported in a message box; here nobody answers it.
class SilentDialogs final : public UserDialogs {
public:
    int MsgBox(const QString&, int, const QString&) override { return MsgBoxResult::OK; }
    FileDialogResult FileDialog(const FileDialogRequest&) override { return {}; }
    int32_t ChooseColour(QWidget*, uint32_t, std::array<uint32_t, 16>&) override { return -1; }
    int ShowModal(QDialog&) override { return 0; }
    int PopupMenu(const QStringList&, const QList<int>&) override { return -1; }
    QString InputBox(const QString&) override { return {}; }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentDialogs dialogs;
    static const bool installed = [] {
        SetDialogs(&dialogs);
        SetPumpMessages([] {});
        return true;
    }();
    // In memory where there is a memory file system: a save syncs the file to disk.
    static QTemporaryDir folder(QDir(QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath()).filePath("bandplan-XXXXXX"));
    (void)installed;

    const QString name = QStringLiteral("Fuzz.bpl");
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    modBandPlan::ResetForTest();
    MainBandRecord& band = modBandPlan::AddMainBand(folder.path(), name);
    modBandPlan::InitialiseBandPlan(band);
    modBandPlan::LoadBandPlan(band);
    for (int32_t n = 0; n <= band.NumSubBands; ++n) {
        SubBandRecord& subBand = band.SubBands[n];
        subBand.Settings.Changed = true;
        for (int32_t m = 0; m < PresetsPerSubBandSlots; ++m) {
            if (subBand.Presets[m].Settings.FreqCurrent < 1) continue;
            modBandPlan::LoadPresetSettings(0, n, m);
            subBand.Presets[m].Settings.Changed = true;
        }
    }
    modBandPlan::SaveBandPlans();
    return 0;
}
