#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

namespace {

const QByteArray ByteOrderMark = "\xEF\xBB\xBF";

QString Decode(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes ? text : QString::fromLatin1(bytes);
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

int SkipBlanks(const QString& text, int from) {
    while (from < text.size() && IsBlank(text[from])) ++from;
    return from;
}

// Where the value of a key line starts: after "=" and the blanks behind it.
int ValueStart(const QString& keyLine, qsizetype keyLength) {
    return SkipBlanks(keyLine, static_cast<int>(keyLine.indexOf(u'=', keyLength)) + 1);
}

QString OneLine(QString text) {
    text.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
    return text;
}

}  // namespace

IniFile IniFile::FromBytes(const QByteArray& content) {
    IniFile file;
    file.byteOrderMark_ = content.startsWith(ByteOrderMark);
    qsizetype start = file.byteOrderMark_ ? ByteOrderMark.size() : 0;
    while (start < content.size()) {
        qsizetype newline = content.indexOf('\n', start);
        Line line;
        if (newline < 0) {
            line.raw = content.mid(start);
            start = content.size();
        } else {
            line.raw = content.mid(start, newline - start);
            line.end = "\n";
            start = newline + 1;
        }
        // A return before the line feed belongs to the line end, and so does one alone at the
        // file's end; one inside a line is part of its text.
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.end.prepend('\r');
        }
        line.text = Decode(line.raw);
        file.lines_.push_back(std::move(line));
    }
    file.Index();
    return file;
}

IniFile::LoadResult IniFile::Load(const QString& path, Damaged damaged) {
    *this = IniFile();
    QFile file(path);
    // Followed through links: a link to a file not there yet is a missing file too, which a
    // write creates through the link.
    struct stat target {};
    if (::stat(QFile::encodeName(path).constData(), &target) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        return LoadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) return LoadResult::Unreadable;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) return LoadResult::Unreadable;
    if (const qsizetype nul = content.indexOf('\0'); nul >= 0) {
        if (damaged == Damaged::KeepLinesBefore) *this = FromBytes(content.left(content.lastIndexOf('\n', nul) + 1));
        unreadableLine_ = static_cast<int>(content.left(nul).count('\n')) + 1;
        return LoadResult::Unreadable;
    }
    *this = FromBytes(content);
    return LoadResult::Loaded;
}

std::error_code IniFile::Save(const QString& path) const { return WriteFileAtomically(path, ToBytes()); }

QByteArray IniFile::ToBytes() const {
    QByteArray out = byteOrderMark_ ? ByteOrderMark : QByteArray();
    for (const Line& line : lines_) out += line.raw + line.end;
    return out;
}

void IniFile::Index() {
    sections_.clear();
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QString& text = lines_[i].text;
        if (!text.startsWith(u'[')) continue;
        if (!sections_.empty()) sections_.back().end = i;
        const qsizetype close = text.indexOf(u']');
        sections_.push_back({text.mid(1, close < 0 ? -1 : close - 1).trimmed(), i,
                             static_cast<int>(lines_.size())});
    }
}

const IniFile::Section* IniFile::FindSection(const QString& name) const {
    for (const Section& section : sections_) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0) return &section;
    }
    return nullptr;
}

int IniFile::FindKey(const Section& section, const QString& key) const {
    for (int i = section.header + 1; i < section.end; ++i) {
        const QString& text = lines_[i].text;
        if (!text.startsWith(key, Qt::CaseInsensitive)) continue;
        const int equals = SkipBlanks(text, static_cast<int>(key.size()));
        if (equals < text.size() && text[equals] == u'=') return i;
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return std::nullopt;
    const int line = FindKey(*found, key);
    if (line < 0) return std::nullopt;
    const QString& text = lines_[line].text;
    return text.mid(ValueStart(text, key.size()));
}

int IniFile::LineOf(const QString& section, const QString& key) const {
    const Section* found = FindSection(section);
    const int line = found == nullptr ? -1 : FindKey(*found, key);
    return line + 1;
}

void IniFile::Insert(int at, const QString& text) {
    // The line before ends with a line feed, so that the new one is a line of its own.
    if (at > 0 && !lines_[at - 1].end.endsWith('\n')) lines_[at - 1].end = "\r\n";
    lines_.insert(lines_.begin() + at, Line{text.toUtf8(), text, "\r\n"});
    // A line inserted at a section's end belongs to it; the sections below move down one line.
    // (Indexing the whole file again would make writing a large file quadratic.)
    for (Section& section : sections_) {
        if (section.header >= at) ++section.header;
        if (section.end >= at) ++section.end;
    }
}

bool IniFile::SetValue(const QString& sectionName, const QString& keyName, const QString& valueText) {
    const QString section = OneLine(sectionName);
    const QString key = OneLine(keyName);
    const QString value = OneLine(valueText);
    const Section* found = FindSection(section);
    if (found == nullptr) {
        Insert(static_cast<int>(lines_.size()), u'[' + section + u']');
        Insert(static_cast<int>(lines_.size()), key + u'=' + value);
        Index();
        return true;
    }
    const int line = FindKey(*found, key);
    if (line >= 0) {
        Line& existing = lines_[line];
        const int start = ValueStart(existing.text, key.size());
        // Leading blanks are not read back, so they do not make a value differ; nor does a
        // carriage return inside the line, which the line already holds (a value read is
        // written back byte for byte).
        const QString held = existing.text.mid(start);
        if (held == value.mid(SkipBlanks(value, 0)) || held == valueText.mid(SkipBlanks(valueText, 0))) return false;
        // The key's spelling and the blanks around "=" stay as they are.
        existing.text = existing.text.left(start) + value;
        existing.raw = existing.text.toUtf8();
        return true;
    }
    int at = found->end;
    while (at > found->header + 1 && lines_[at - 1].text.trimmed().isEmpty()) --at;
    Insert(at, key + u'=' + value);
    return true;
}

QString ReadProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& path) {
    IniFile file;
    file.Load(path);
    return file.Value(section, key).value_or(defaultValue);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& path) {
    IniFile file;
    // A file that exists but cannot be read is never replaced by one holding only this key.
    if (file.Load(path) == IniFile::LoadResult::Unreadable) return false;
    file.SetValue(section, key, value);
    return !file.Save(path);
}
