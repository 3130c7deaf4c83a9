/*
 * Turns a file's version block into text held in members, so the getters never touch the file.
 * Setting a path triggers the read, and the string getters then look their key up in the stored
 * map.
 */
#include "app/CFileVersionInfo.h"

#include "platform/VersionBlock.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString Digits(int32_t n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar(u'0')); }

QString VersionText(const std::array<int32_t, 4>& v) {
    const QString head = QString::number(v[0]) + u'.' + Digits(v[1], 2) + u'.';
    // As a signed 16-bit value, 32768 and above turn negative and take the four-digit form, as 0
    // does.
    const auto revision = static_cast<int16_t>(static_cast<uint16_t>(v[2]));
    return head + (revision > 0 ? Digits(v[2], 2) + Digits(v[3], 2) : Digits(v[3], 4));
}

// Each key a getter asks for must stand here, or Value returns an empty string.
const char* const StringKeys[] = {
    "Comments", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "PrivateBuild",
    "SpecialBuild", "CompanyName",
};

}  // namespace

void CFileVersionInfo::FullPathName(const QString& NewVal) {
    // An empty name keeps the earlier path and its results.
    if (NewVal.isEmpty()) return;
    fullPathName_ = QFileInfo(NewVal).absoluteFilePath();
    Refresh();
}

void CFileVersionInfo::Refresh() {
    const std::optional<VersionBlock> block = ReadVersionBlock(QFile::encodeName(fullPathName_).toStdString());
    available_ = block.has_value();
    if (!block) return;
    verFile_ = VersionText(block->fileVersion);
    verProduct_ = VersionText(block->productVersion);
    if (block->strings.count("Translation") == 0) return;
    for (const char* key : StringKeys) {
        const auto found = block->strings.find(key);
        // A missing key is stored as empty, so no value of the previously read file survives.
        values_[QString::fromLatin1(key)] = found == block->strings.end() ? QString() : QString::fromUtf8(found->second);
    }
}

QString CFileVersionInfo::Value(const char* key) const {
    const auto found = values_.find(QString::fromLatin1(key));
    return found == values_.end() ? QString() : found->second;
}
