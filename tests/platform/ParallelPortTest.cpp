// The ppdev parallel port on a made-up /proc tree: the port is picked by its base address, and a
// port that is not there or cannot be opened is written nothing and traced once.

#include "platform/ParallelPort.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// /proc/sys/dev/parport with a port directory for each {name, base-addr contents}; a null
// contents leaves the file out.
class ProcTree {
public:
    ProcTree(std::initializer_list<std::pair<const char*, const char*>> ports) {
        for (const auto& [name, baseAddr] : ports) {
            const QString folder = root.filePath(QStringLiteral("sys/dev/parport/") + name);
            QDir().mkpath(folder);
            if (!baseAddr) continue;
            QFile file(folder + QStringLiteral("/base-addr"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(baseAddr);
        }
    }
    QString Path() const { return root.path(); }

private:
    QTemporaryDir root;
};

}  // namespace

TEST(ParallelPort, ThePortIsTheOneWhoseBaseAddressIsTheNumberGiven) {
    const ProcTree proc{{"parport0", "632\t1656\n"}, {"parport1", "888\t1912\n"}, {"parport2", "8880\t0\n"},
                        {"parport3", nullptr},       {"parport4", "0x3bc\t0\n"}};
    struct Case {
        int32_t address;
        const char* device;
    };
    for (const Case c : {Case{888, "/dev/parport1"}, Case{632, "/dev/parport0"}, Case{8880, "/dev/parport2"},
                         Case{956, ""}, Case{0, ""}, Case{-888, ""}}) {
        EXPECT_EQ(ParallelPortDevice(c.address, proc.Path()), c.device) << c.address;
    }
    EXPECT_EQ(ParallelPortDevice(888, proc.Path() + "/none"), "");
}

// Neither device exists here: each port traces its first failed write and no later one.
TEST(ParallelPort, AWriteThatFindsNoPortTracesOnce) {
    const ProcTree proc{{"parport0", "632\t1656\n"}, {"parport7", "888\t1912\n"}};
    struct Case {
        int32_t address;
        const char* trace;
    };
    const Case cases[] = {
        {888, "ParallelPort:Write:/dev/parport7 cannot be opened: No such file or directory; nothing is written"},
        {956, "ParallelPort:Write:no parallel port has the base address 956 (0x3bc); nothing is written"},
    };
    for (const Case& c : cases) {
        QStringList traced;
        const auto port = CreatePpdevParallelPort([&](const QString& line) { traced << line; }, proc.Path());
        for (const uint8_t value : {0x01, 0x02, 0x03}) port->Write(c.address, value);
        port->Close();
        port->Write(c.address, 0x04);
        EXPECT_EQ(traced, QStringList{c.trace});
    }
}
