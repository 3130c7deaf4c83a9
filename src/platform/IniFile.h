#pragma once
// The one INI-format reader and writer, with the Windows private-profile conventions:
// - a line whose first character is "[" is a section header; its name is the text up to "]";
// - a key line begins with the key at its first character, then optional blanks and "=";
//   the value is what follows "=", leading blanks removed, trailing blanks kept;
// - section names and keys compare without regard to case; the first occurrence wins;
// - a write changes only the line it concerns (keeping the key's spelling in the file), adds a
//   missing key at the end of its section and a missing section at the end of the file;
//   every other line is written back byte for byte;
// - lines end with CRLF or LF when read (the last one also with a CR alone, or nothing); new
//   lines end with CRLF.
// Text is UTF-8; a line that is not valid UTF-8 is taken as Latin-1. A UTF-8 byte-order mark at
// the start is read past and written back.

#include <QByteArray>
#include <QString>
#include <optional>
#include <system_error>
#include <vector>

class IniFile {
public:
    enum class LoadResult { Loaded, Missing, Unreadable };

    IniFile() = default;
    static IniFile FromBytes(const QByteArray& content);

    // What a load keeps of a file that holds NUL bytes: nothing, or the lines before the line
    // of the first one, for a reader that uses what is intact of a file damaged at its end.
    enum class Damaged { KeepNothing, KeepLinesBefore };

    // Reads the file. A missing file (a link to no file included) or an unreadable one leaves the
    // document empty; a file holding NUL bytes is no text file and counts as unreadable (see
    // Damaged for what is kept of it).
    LoadResult Load(const QString& path, Damaged damaged = Damaged::KeepNothing);
    // After a load that found NUL bytes, the line of the first one (1 for the first line); else 0.
    int UnreadableLine() const { return unreadableLine_; }
    // Writes the document atomically (see WriteFileAtomically); returns the error, if any.
    std::error_code Save(const QString& path) const;
    QByteArray ToBytes() const;

    // The value of key in section, or nothing when either is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The line that holds the key (1 for the first line), or 0 when it is missing: for messages
    // that point the user at a value.
    int LineOf(const QString& section, const QString& key) const;
    // Line breaks and NULs in section, key or value are written as blanks, so that a value can
    // never end its own line and forge another, nor make the file unreadable. Returns whether the
    // document changed: a value that would read back as the one stored changes nothing.
    bool SetValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QByteArray raw;   // the line's bytes as read, without its line end
        QString text;     // raw, decoded
        QByteArray end;   // "\r\n", "\n", or for the last line "\r" or nothing
    };
    struct Section {
        QString name;
        int header;  // index of the header line
        int end;     // one past the section's last line
    };

    void Index();
    const Section* FindSection(const QString& name) const;
    int FindKey(const Section& section, const QString& key) const;
    void Insert(int at, const QString& text);

    std::vector<Line> lines_;
    std::vector<Section> sections_;  // in file order
    bool byteOrderMark_ = false;
    int unreadableLine_ = 0;
};

// The private-profile functions over a file: a missing file reads as empty, a write creates
// the file, the section and the key as needed. WriteProfileString returns false when the
// file could not be written.
QString ReadProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& path);
bool WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& path);
