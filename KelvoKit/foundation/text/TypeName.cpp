// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypeName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace
{

// Makes a std::type_info name readable with the C++ ABI demangler, falling back to the raw name on
// failure; nameStart then tells unqualifiedName where to cut.
QString demangled(const char* name)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

// The position after the last "::" outside template arguments, or 0.
qsizetype nameStart(const QString& name)
{
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Depth hides the "::" inside brackets: "a::B<c::D>" gives start 3 and keeps "B<c::D>".
        if (c == QLatin1Char('<') || c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char('>') || c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char(':') && i + 1 < name.size() && name.at(i + 1) == QLatin1Char(':')) {
            start = i + 2;
            // Steps over the second colon of the pair.
            ++i;
        }
    }
    return start;
}

} // namespace

namespace TypeNames
{

QString unqualifiedName(const std::type_info& type)
{
    const QString name = demangled(type.name());
    return name.mid(nameStart(name));
}

} // namespace TypeNames
