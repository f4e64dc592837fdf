// SPDX-License-Identifier: GPL-3.0-or-later
// The program's state object sits above the parts it is built on: below the
// views, only its own files know it. Rows, the model downloads and the rest
// announce what changed or are handed what they need; none of them reaches
// for the process's instance. Checked in the source tree, since the include
// roots cannot tell the state object's files from their neighbours in the
// same part.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace
{

const QString sourceDir = QStringLiteral(LUMVANE_SOURCE_DIR);

// Every part below the views, and the library beneath them all.
const QStringList lowerParts = { QStringLiteral("KelvoKit"),
    QStringLiteral("shared/settings"),
    QStringLiteral("shared/reporting"),
    QStringLiteral("shared/inference"),
    QStringLiteral("shared/download"),
    QStringLiteral("shared/catalogue"),
    QStringLiteral("shared/pipeline"),
    QStringLiteral("shared/models"),
    QStringLiteral("shared/update") };

// The state object's own files: its header and its operations.
bool isStateObjectFile(const QString& relative)
{
    static const QRegularExpression own(QStringLiteral(R"(^shared/pipeline/GlobalViewModel\w*\.(h|cpp)$)"));
    return own.match(relative).hasMatch();
}

} // namespace

TEST(Layering, NothingBelowTheViewsReachesTheStateObject)
{
    static const QRegularExpression include(QStringLiteral(R"(#include\s+"pipeline/GlobalViewModel\.h")"));
    static const QRegularExpression sharedCall(QStringLiteral(R"(GlobalViewModel\s*::\s*shared\s*\()"));
    int files = 0;
    for (const QString& part : lowerParts) {
        QDirIterator it(sourceDir + QLatin1Char('/') + part,
            { QStringLiteral("*.h"), QStringLiteral("*.cpp") },
            QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(sourceDir.size() + 1);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            ++files;
            const bool own = isStateObjectFile(relative);
            EXPECT_TRUE(own || !include.match(text).hasMatch())
                << relative.toStdString() << " includes the state object";
            // Its one definition is the only mention.
            const auto calls = text.count(sharedCall);
            const qsizetype allowed = relative == QStringLiteral("shared/pipeline/GlobalViewModel.cpp") ? 1 : 0;
            EXPECT_EQ(calls, allowed) << relative.toStdString() << " reaches GlobalViewModel::shared()";
        }
    }
    // The walk found the tree.
    EXPECT_GT(files, 100);
}
