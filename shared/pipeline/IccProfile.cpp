// SPDX-License-Identifier: GPL-3.0-or-later
#include "IccProfile.h"

#include <lcms2.h>

#include <QFile>

#include "foundation/system/AppError.h"

// Gives Little CMS profile handles an owner: both factories reject a null handle before the
// private constructor takes it, so each object built here holds an open profile that its deleter
// closes.
void IccProfile::Closer::operator()(void* handle) const { cmsCloseProfile(handle); }

IccProfile::IccProfile(void* handle)
    : m_handle(handle)
{
}

IccProfile IccProfile::open(const QString& path)
{
    cmsHPROFILE handle = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (handle == nullptr)
        throw AppError(QStringLiteral("The colour profile %1 cannot be opened.").arg(path));
    return IccProfile(handle);
}

IccProfile IccProfile::lab4()
{
    // A null white point makes Little CMS use D50.
    cmsHPROFILE handle = cmsCreateLab4Profile(nullptr);
    if (handle == nullptr)
        throw AppError(QStringLiteral("The Lab colour profile cannot be made."));
    return IccProfile(handle);
}
