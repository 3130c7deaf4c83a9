#include "platform/VersionBlock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// The reader takes any file the user's folders hold: none of these may crash it or yield a block.
TEST(VersionBlock, NoBlockInFilesThatAreNotOurs) {
    QTemporaryDir folder;
    QFile self("/proc/self/exe");
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray elf = self.readAll();
    QByteArray badSections = elf;
    badSections[0x3c] = '\xff';  // e_shnum of a 64-bit header
    badSections[0x3d] = '\xff';
    const QByteArray cases[] = {elf, QByteArray(), QByteArray("not an ELF file"), elf.left(64), elf.left(4096),
                                badSections};
    for (const QByteArray& bytes : cases) {
        const QString path = folder.filePath("case");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(ReadVersionBlock(path.toStdString()).has_value()) << bytes.size();
    }
    EXPECT_FALSE(ReadVersionBlock(folder.filePath("missing").toStdString()).has_value());
    EXPECT_FALSE(ReadVersionBlock(folder.path().toStdString()).has_value());
}
