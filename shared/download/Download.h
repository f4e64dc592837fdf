// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <variant>

#include <QList>
#include <QObject>
#include <QPointer>

#include "download/Downloader.h"

// One-call downloads: each function creates a Downloader with its arguments,
// registers the progress handler with the matching registration, and calls
// completion with the end of the run (null on success, else the error) on the
// main thread.
//
// The downloader is a child of context when one is given: destroying context
// stops the download, and completion is then not called. It deletes itself once
// it has ended. The returned pointer allows cancel() until then.

QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    QObject* context,
    Downloader::Completion completion);

// One progress handler of any of the four kinds; a lambda becomes the kind
// whose parameters it takes, and is registered with the matching
// registration.
using AnyProgressHandler = std::variant<Downloader::ProgressHandler,
    Downloader::ItemProgressHandler,
    Downloader::TotalProgressHandler,
    Downloader::RateHandler>;

QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    AnyProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    AnyProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
