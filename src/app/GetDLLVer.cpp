#include "app/GetDLLVer.h"

#include "platform/LibraryPath.h"
#include "platform/VersionBlock.h"

#include <QFile>

#include <dlfcn.h>

namespace GetDLLVer {

bool GetDLLVersion(const QString& DLLName, QString& FullPath, int32_t& Major, int32_t& Minor,
                   int32_t& Revision, int32_t& Build) {
    Major = Minor = Revision = Build = -1;
    const std::string path = FindLibrary(QFile::encodeName(DLLName).toStdString());
    if (path.empty()) return false;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    FullPath = QFile::decodeName(path.c_str());
    const std::optional<VersionBlock> block = ReadVersionBlock(path);
    dlclose(handle);
    if (!block) return false;
    Major = block->fileVersion[0];
    Minor = block->fileVersion[1];
    Revision = block->fileVersion[2];
    Build = block->fileVersion[3];
    return true;
}

}  // namespace GetDLLVer
