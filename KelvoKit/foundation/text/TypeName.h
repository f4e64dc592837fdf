// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <typeinfo>

#include <QString>

// Type names for messages. For a value, the name of its dynamic type (the
// most derived one for a polymorphic value); for a type, its own name. Both
// without the namespaces around the name: typeName(AppError("x")) and
// typeName<AppError>() are both "AppError".
namespace TypeNames
{

// The readable name of the type, without its enclosing namespaces.
QString unqualifiedName(const std::type_info& type);

} // namespace TypeNames

template <typename T> QString typeName(const T& value) { return TypeNames::unqualifiedName(typeid(value)); }

template <typename T> QString typeName() { return TypeNames::unqualifiedName(typeid(T)); }
