#pragma once
// The About page's text: five paragraphs with an empty line between them.

#include <QString>

namespace AboutText {

struct Facts {
    QString product;
    QString executable;  // the program file's full path
    int major = 0, minor = 0, revision = 0;
    QString libraryPath, libraryVersion;  // the vector library in use
    QString legalCopyright, comments;     // from the program file's version block
    QString support;                      // where help is found, a build setting
};

// The program and its version, the vector library and its version, the copyright and comments,
// and "Help and Support at " the support address.
QString Text(const Facts& facts);

// The facts of this program as it runs.
Facts OfThisProgram();

}  // namespace AboutText
