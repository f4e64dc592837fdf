// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include <spdlog/sinks/base_sink.h>

#include <QString>

// The logger's console: each line is printed unchanged, one line per call,
// through the diagnostic print (standard output unless a test records it).
class ConsoleLogSink final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    explicit ConsoleLogSink(QString label);

    QString label() const { return m_label; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override { }

private:
    const QString m_label;
};
