// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "reporting/LogMan.h"
#include "foundation/identity/KelvoApp.h"
#include "support/SandboxTest.h"

namespace
{

// Splits a log file at CR LF. The text ends with that pair, so the split leaves an empty last
// part, which is dropped: "a\r\nb\r\n" gives "a", "b". An empty file and one that cannot be opened
// both give an empty list, so callers check the size.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // Without the closing CR LF, removeLast() would throw away a real, unfinished line unnoticed.
    EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    // A lone LF is not a separator here, so it would still sit inside a line.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    return lines;
}

// The mask drops the file type bits and keeps the permissions. A failed stat is reported without
// stopping the test, and the zeroed struct then gives mode 0.
mode_t modeOf(const QString& path)
{
    struct stat info {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

// Matches one whole line. The tag and the message are escaped, since a message such as "careful {}
// %s" holds characters with a meaning in a pattern; the level goes in as it is and must be a plain
// word.
QRegularExpression linePattern(const QString& threadTag, const QString& level, const QString& msg)
{
    return QRegularExpression(QStringLiteral(R"(^\d\d-\d\d \d\d:\d\d:\d\d )") + QRegularExpression::escape(threadTag)
        + QStringLiteral(" \\[") + level + QStringLiteral("\\] ") + QRegularExpression::escape(msg) + QLatin1Char('$'));
}

// Compares level and message pairs in order, for lines logged on the main thread. The size check
// keeps expected[i] in range, but a failed ASSERT leaves only this helper, and the calling test
// goes on.
void expectLines(const QStringList& lines, const QList<std::pair<QString, QString>>& expected)
{
    ASSERT_EQ(lines.size(), expected.size()) << lines.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(
            linePattern(QStringLiteral("<Main>"), expected[i].first, expected[i].second).match(lines[i]).hasMatch())
            << lines[i].toStdString();
    }
}

class LogManTest : public SandboxTest
{
protected:
    QString logsFolder() const { return KelvoApp::getAppSanboxLogsPath().path(); }
};

} // namespace

TEST_F(LogManTest, RoutesEachLevelToItsSinksInTheLineFormat)
{
    LogMan log(QStringLiteral("Global"));
    ASSERT_TRUE(log.logFileURL());
    EXPECT_EQ(log.logFileURL()->path(), logsFolder() + QStringLiteral("/app.log"));

    // Taken before the first line is logged and paired with "now" below: if the minute turns from
    // 10:59 to 11:00 during the test, either stamp is accepted.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM-dd HH:mm"));
    log.info(QStringLiteral("db warmup"));
    log.debug(QStringLiteral("only in the file"));
    log.trace(QStringLiteral("nowhere"));
    // The placeholders must come out unchanged, which shows that a message is not used as a format
    // string.
    log.warn(QStringLiteral("careful {} %s"));
    log.error(QStringLiteral("failed – ü"));

    // Debug is missing from the printed lines but present in the file; Trace is in neither.
    expectLines(printedLines(),
        { { QStringLiteral("Info"), QStringLiteral("db warmup") },
            { QStringLiteral("Warn"), QStringLiteral("careful {} %s") },
            { QStringLiteral("Error"), QStringLiteral("failed – ü") } });
    const QStringList file = fileLines(log.logFileURL()->path());
    expectLines(file,
        { { QStringLiteral("Info"), QStringLiteral("db warmup") },
            { QStringLiteral("Debug"), QStringLiteral("only in the file") },
            { QStringLiteral("Warn"), QStringLiteral("careful {} %s") },
            { QStringLiteral("Error"), QStringLiteral("failed – ü") } });
    // Local time, no year, no fractions (a minute boundary may pass meanwhile).
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("MM-dd HH:mm"));
    // Needed although expectLines checked the size: its ASSERT does not end this test, and first()
    // requires a line.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.first().startsWith(stamp) || file.first().startsWith(now)) << file.first().toStdString();
    EXPECT_EQ(modeOf(log.logFileURL()->path()), 0640U);
}

TEST_F(LogManTest, LinesFromOtherThreadsCarryTheirHexadecimalTag)
{
    LogMan log(QStringLiteral("Global"));
    std::thread worker([&log] { log.info(QStringLiteral("from a worker")); });
    // The line is complete only once the worker has ended, so the join comes before reading.
    worker.join();
    ASSERT_EQ(printedLines().size(), 1);
    const QString line = printedLines().first();
    // At least two upper-case hexadecimal digits, where the main thread has the word Main.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d\d-\d\d \d\d:\d\d:\d\d <[0-9A-F]{2,}> \[Info\] from a worker$)"))
            .match(line)
            .hasMatch())
        << line.toStdString();
}

TEST_F(LogManTest, OtherCategoriesWriteIntoTheirOwnSubFolder)
{
    LogMan log(QStringLiteral("Downloads"));
    log.debug(QStringLiteral("x"));
    ASSERT_TRUE(log.logFileURL());
    EXPECT_EQ(log.logFileURL()->path(), logsFolder() + QStringLiteral("/Downloads/app.log"));
    // Debug lines go to the file alone, so this one line is all it holds.
    EXPECT_EQ(fileLines(log.logFileURL()->path()).size(), 1);
    EXPECT_FALSE(QFile::exists(logsFolder() + QStringLiteral("/app.log")));
}

TEST_F(LogManTest, RotatesPastTheLimitAndKeepsTenArchives)
{
    // A strict umask must not change the files' mode.
    struct UmaskGuard {
        // umask() returns the mask it replaces. The destructor puts that back even when an ASSERT
        // leaves the test early. Under 077 a file created with 0640 would end up as 0600, so
        // creation alone cannot give the expected mode.
        mode_t previous = ::umask(077);
        ~UmaskGuard() { ::umask(previous); }
    } umaskGuard;
    // A debug line is 30 characters of prefix, the message and CR LF: 40 bytes
    // for an 8-character message, so three lines fill the file exactly.
    constexpr qint64 limit = 120;
    auto log = std::make_unique<LogMan>(QStringLiteral("Global"), limit);
    const QString path = log->logFileURL()->path();
    int written = 0;
    // Numbers are padded to three digits, so "line-000" and "line-047" both have 8 characters and
    // each line keeps its 40 bytes.
    auto writeLine = [&] { log->debug(QStringLiteral("line-%1").arg(written++, 3, 10, QLatin1Char('0'))); };
    // The pattern needs a dot after "app.log", which leaves out the current file. Names sort by
    // their time in seconds and then by a random part, so archives made within one second may not
    // be listed in the order they were made.
    auto archives
        = [&] { return QDir(logsFolder()).entryList({ QStringLiteral("app.log.*") }, QDir::Files, QDir::Name); };

    for (int i = 0; i < 3; ++i)
        writeLine();
    EXPECT_TRUE(archives().isEmpty()) << "a file exactly at the limit stays";
    // The file grows from 120 to 160 bytes. The line that passes the limit still belongs to the
    // old file, hence four lines in the archive and an empty new file.
    writeLine();
    ASSERT_EQ(archives().size(), 1);
    const QString first = logsFolder() + QLatin1Char('/') + archives().first();
    EXPECT_EQ(fileLines(first).size(), 4);
    EXPECT_EQ(QFileInfo(path).size(), 0) << "a new file is begun";
    EXPECT_EQ(modeOf(first), 0640U);
    EXPECT_EQ(modeOf(path), 0640U);
    const QRegularExpression archiveName(
        QStringLiteral(R"(^app\.log\.(\d{8}T\d{6})Z_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)"));
    const QRegularExpressionMatch match = archiveName.match(QFileInfo(first).fileName());
    ASSERT_TRUE(match.hasMatch()) << first.toStdString();
    // The Z lies outside the captured text, so this parses as local time; the date and time are
    // put into a UTC value below before comparing.
    const QDateTime rotatedAt = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd'T'HHmmss"));
    EXPECT_LE(
        std::abs(QDateTime(rotatedAt.date(), rotatedAt.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(printedLines(),
        QStringList { QStringLiteral("\"didArchiveFileURL: ") + Url::fileURLWithPath(path, false).absoluteString()
            + QStringLiteral(", toFileURL: ") + Url::fileURLWithPath(first, false).absoluteString()
            + QLatin1Char('"') });

    // Ten more rotations: the eleventh archive removes the first.
    for (int i = 0; i < 10 * 4; ++i)
        writeLine();
    // 40 lines at four per rotation make ten more archives, eleven with the first, and one is
    // removed.
    EXPECT_EQ(archives().size(), 10);
    EXPECT_FALSE(QFile::exists(first));
    const QStringList printed = printedLines();
    EXPECT_EQ(printed.filter(QStringLiteral("\"didArchiveFileURL: ")).size(), 11);
    // Comparing with a list of one entry checks both that a single archive was removed and that it
    // was the first.
    EXPECT_EQ(printed.filter(QStringLiteral("\"didRemoveArchivedFileURL: ")),
        QStringList { QStringLiteral("\"didRemoveArchivedFileURL: ")
            + Url::fileURLWithPath(first, false).absoluteString() + QLatin1Char('"') });

    // Archives of an earlier run count towards the ten.
    const QStringList earlier = archives();
    // The new logger is built before the assignment destroys the old one. The 44 lines so far
    // filled eleven whole archives, so it begins with an empty file and four lines bring exactly
    // one rotation.
    log = std::make_unique<LogMan>(QStringLiteral("Global"), limit);
    for (int i = 0; i < 4; ++i)
        writeLine();
    const QStringList now = archives();
    EXPECT_EQ(now.size(), 10);
    qsizetype kept = 0;
    for (const QString& name : now)
        kept += earlier.contains(name) ? 1 : 0;
    // Ten earlier archives and a new one make eleven; one earlier archive has to go, which leaves
    // nine.
    EXPECT_EQ(kept, 9);
}
