#pragma once
// The version information of a file given by path: its version block's fixed numbers as text,
// and the values of its string table.

#include <QString>
#include <map>

class CFileVersionInfo {
public:
    QString FullPathName() const { return fullPathName_; }
    // Expands the name to a full path and reads the file's version information.
    void FullPathName(const QString& NewVal);

    // True when the last read found version information.
    bool Available() const { return available_; }
    // The file and product versions as major.minor(2 digits).revision+build: 4.5.2.2 is
    // "4.05.0202", 1.0.0.234 is "1.00.0234".
    QString VerFile() const { return verFile_; }
    QString VerProduct() const { return verProduct_; }

    QString Comments() const { return Value("Comments"); }
    QString CompanyName() const { return Value("CompanyName"); }
    QString FileDescription() const { return Value("FileDescription"); }
    QString FileVersion() const { return Value("FileVersion"); }
    QString InternalName() const { return Value("InternalName"); }
    QString LegalCopyright() const { return Value("LegalCopyright"); }
    QString LegalTrademarks() const { return Value("LegalTrademarks"); }
    QString OriginalFilename() const { return Value("OriginalFilename"); }
    QString ProductName() const { return Value("ProductName"); }
    QString ProductVersion() const { return Value("ProductVersion"); }
    QString PrivateBuild() const { return Value("PrivateBuild"); }
    QString SpecialBuild() const { return Value("SpecialBuild"); }

    // Reads the stored path again. A file without version information only clears Available;
    // one without a translation entry keeps the string values of the previous read.
    void Refresh();

private:
    QString Value(const char* key) const;

    QString fullPathName_;
    bool available_ = false;
    QString verFile_;
    QString verProduct_;
    std::map<QString, QString> values_;
};
