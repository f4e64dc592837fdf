// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "catalogue/Downloader.h"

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

QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::ProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::ItemProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::TotalProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Item>& items,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::RateHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);

QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::ProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::ItemProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::TotalProgressHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
QPointer<Downloader> download(const QList<Downloader::Source>& sources,
    bool expectsPreciseProgress,
    Downloader::CachePolicy cachePolicy,
    double timeoutInterval,
    const Downloader::Headers& requestHeaders,
    Downloader::RateHandler progressHandler,
    QObject* context,
    Downloader::Completion completion);
