#pragma once
// The program's own facts: product name, program folder, executable name and version.

#include <QString>

namespace App {

// The product name, also the title of the program's message boxes.
QString Title();

// The program folder: the executable's folder unless start-up was given another.
QString Path();
void Path(const QString& folder);

// The executable's file name without extension.
QString EXEName();

int Major();
int Minor();
int Revision();

}  // namespace App
