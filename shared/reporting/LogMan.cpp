// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogMan.h"

#include <filesystem>

#include <spdlog/logger.h>

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include "reporting/ConsoleLogSink.h"
#include "reporting/RotatingLogFileSink.h"
#include "reporting/SampleFileRotationDelegate.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/MainQueue.h"

namespace
{

// Formats log lines and passes them to an spdlog logger that feeds a console sink and a rotating
// file sink. The level methods all go through write, which puts time, thread tag, level tag and
// message together on the calling thread, so the sinks receive finished text. The logger itself
// lets every level through, and each sink's own threshold decides what it keeps. A logger without
// a usable folder is built through the ConsoleOnly constructor and has the console sink alone.
QString threadTag()
{
    if (MainQueue::isMainThread())
        return QStringLiteral("<Main>");
    const size_t hash = qHash(QThread::currentThread());
    return QLatin1Char('<') + QString::number(hash, 16).toUpper().rightJustified(2, QLatin1Char('0'))
        + QLatin1Char('>');
}

std::shared_ptr<ConsoleLogSink> makeConsoleSink()
{
    auto sink = std::make_shared<ConsoleLogSink>(KelvoApp::bundleID() + QStringLiteral(".console"));
    sink->set_level(spdlog::level::info);
    return sink;
}

} // namespace

LogMan& LogMan::shared()
{
    // Never destroyed: lines may still come from other static destructors.
    static LogMan* const instance = []() -> LogMan* {
        // An exception leaving this initializer would reach whoever logged first, and the next
        // call would try again, so it is turned into a console logger here.
        try {
            return new LogMan(QStringLiteral("Global"));
        } catch (const std::exception& error) {
            // This constructor touches no folder, so it cannot fail for the same reason. The
            // message goes through the new object directly, because calling shared() here would
            // re-enter a static that is still being initialised.
            auto* fallback = new LogMan(ConsoleOnly {});
            fallback->error(QStringLiteral("the logs folder cannot be made, logging to the console only: ")
                + QString::fromUtf8(error.what()));
            return fallback;
        }
    }();
    return *instance;
}

LogMan::LogMan(const QString& category, qint64 rotationSize)
{
    Url folder = KelvoApp::getAppSanboxLogsPath();
    // Other categories get their own sub-folder, so that two loggers do not write to and rotate
    // the same app.log.
    if (category != QLatin1String("Global"))
        folder = folder.appendingPathComponent(category, true);
    if (!QFileInfo(folder.path()).isDir())
        std::filesystem::create_directories(std::filesystem::path(folder.path().toStdString()));
    m_logFileURL = folder.appendingPathComponent(QStringLiteral("app.log"), false);

    // Both callbacks hold a share of the delegate, which keeps it alive as long as the sink may
    // call them.
    auto delegate = std::make_shared<SampleFileRotationDelegate>();
    RotatingLogFileSink::Events events {
        [delegate](const Url& source, const Url& archive) { delegate->didArchiveFileURL(source, archive); },
        [delegate](const Url& archive) { delegate->didRemoveArchivedFileURL(archive); },
    };
    auto file = std::make_shared<RotatingLogFileSink>(KelvoApp::bundleID() + QStringLiteral(".filerotation"),
        RotatingLogFileSink::Settings { m_logFileURL->path(), rotationSize, archiveCount, 0640 },
        std::move(events));
    file->set_level(spdlog::level::debug);

    m_log
        = std::make_shared<spdlog::logger>(category.toStdString(), spdlog::sinks_init_list { makeConsoleSink(), file });
    // A new spdlog logger starts at info, which would drop debug lines before the file sink saw
    // them.
    m_log->set_level(spdlog::level::trace);
}

LogMan::LogMan(ConsoleOnly)
    : m_log(std::make_shared<spdlog::logger>("Global", makeConsoleSink()))
{
    m_log->set_level(spdlog::level::trace);
}

LogMan::~LogMan() = default;

void LogMan::info(const QString& msg) { write(spdlog::level::info, QLatin1StringView(" [Info] "), msg); }

void LogMan::debug(const QString& msg) { write(spdlog::level::debug, QLatin1StringView(" [Debug] "), msg); }

void LogMan::trace(const QString& msg) { write(spdlog::level::trace, QLatin1StringView(" [Trace] "), msg); }

void LogMan::warn(const QString& msg) { write(spdlog::level::warn, QLatin1StringView(" [Warn] "), msg); }

void LogMan::error(const QString& msg) { write(spdlog::level::err, QLatin1StringView(" [Error] "), msg); }

void LogMan::write(int level, QLatin1StringView levelTag, const QString& msg)
{
    const QString line
        = QDateTime::currentDateTime().toString(m_dateFormat) + QLatin1Char(' ') + threadTag() + levelTag + msg;
    // The view passed below does not own its characters, so the encoded bytes need a name that
    // lasts through the call. Passed as a view, the text is logged as it stands and braces in a
    // message are not read as format fields.
    const QByteArray bytes = line.toUtf8();
    m_log->log(static_cast<spdlog::level::level_enum>(level),
        spdlog::string_view_t(bytes.constData(), static_cast<size_t>(bytes.size())));
}
