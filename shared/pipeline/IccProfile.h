// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

// An open Little CMS profile; closed when the object goes. Only colour
// transforms use it, while they are being made.
class IccProfile final
{
public:
    // The profile in a file, opened read-only. Throws AppError when the file
    // cannot be opened or is not an ICC profile.
    static IccProfile open(const QString& path);
    // The built-in CIE Lab profile of ICC version 4 (white point D50).
    static IccProfile lab4();

    // The Little CMS handle (cmsHPROFILE), owned by this object.
    void* handle() const { return m_handle.get(); }

private:
    struct Closer {
        void operator()(void* handle) const;
    };
    explicit IccProfile(void* handle);

    std::unique_ptr<void, Closer> m_handle;
};
