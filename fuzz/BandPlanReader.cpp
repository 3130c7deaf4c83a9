// Any bytes as a band-plan file: read with its headers, sub-bands, preset headers and the
// settings blocks of the used presets, then saved with every block changed. A plan reported
// damaged must stay byte for byte as it was; a plan the program wrote must read back without a
// report, and saving it again in the same way must change no byte: what the program writes it
// reads back as written.

#include "app/PumpMessages.h"
#include "bandplan/modBandPlan.h"
#include "platform/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Damage is reported in a message box; here nobody answers it, and the boxes are counted.
class SilentDialogs final : public UserDialogs {
public:
    int MsgBox(const QString&, int, const QString&) override {
        ++shown;
        return MsgBoxResult::OK;
    }
    void Notice(const QString&, const QString&) override { ++shown; }
    FileDialogResult FileDialog(const FileDialogRequest&) override { return {}; }
    int32_t ChooseColour(QWidget*, uint32_t, std::array<uint32_t, 16>&) override { return -1; }
    int ShowModal(QDialog&) override { return 0; }
    int PopupMenu(const QStringList&, const QList<int>&) override { return -1; }
    QString InputBox(const QString&) override { return {}; }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }

    int shown = 0;
};

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "band plan round trip: %s\n", what);
    std::abort();
}

// Writes the bytes as the plan's file, reads the plan as a run that uses every sub-band and
// preset does, and saves it with every block captured into. Returns the file as saved.
QByteArray ReadAndSave(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return bytes;
    file.write(bytes);
    file.close();

    modBandPlan::ResetForTest();
    MainBandRecord& band = modBandPlan::AddMainBand(folder, name);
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
    return FileBytes(file.fileName());
}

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
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    dialogs.shown = 0;
    const QByteArray written = ReadAndSave(folder.path(), name, input);
    if (dialogs.shown > 0) {
        Require(written == input, "a plan reported damaged was written");
        return 0;
    }
    Require(ReadAndSave(folder.path(), name, written) == written, "saving the written plan again changed it");
    Require(dialogs.shown == 0, "the plan the program wrote reads back damaged");
    return 0;
}
