// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The promotion panel's texts from the library's text table: six general
// ones and each entry's subtitle and features. Each key is looked up once per
// process, on its first use from any thread, and kept; a key the table lacks
// reads as the key itself.
namespace TavelinAppsText
{

QString text(const QString& key);

QString maTextTavelinApps();
QString maTextDearUsers();
QString maTextMyPrinciple();
QString maTextConnectMeOnTwitter();
QString maTextDownload();
QString maTextLetMeSee();

// The main bundle's text for key, with "%@" replaced by the argument: a
// program may translate the panel's name and greeting forms. Untranslated,
// the key with the argument in place.
QString mainBundleFormat(const QString& key, const QString& argument);
// The main bundle's text for key; untranslated, the key.
QString mainBundleText(const QString& key);

// How many lookups of the library's table this process has made here.
int lookupCount();

} // namespace TavelinAppsText
