// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>
#include <QStringList>
#include <QWidget>

#include "foundation/url/Url.h"

// Opens the program's open panel (the Panels seam) when its isPresented flag
// turns true: files and folders may be chosen, of the document types (MIME
// type names; empty allows all), links followed. The panel runs modally, on
// the main thread, inside setIsPresented(true). When it closes the flag is
// set back to false first, and then exactly one of the callbacks runs:
// onDocumentsPicked with the chosen files in the panel's order, or onCancel.
// Setting the flag to false, or to the value it has, opens nothing.
//
// The picker draws nothing and takes no room: place it anywhere among a
// view's children and drive the flag (setIsPresented, or a signal connected
// to it). Main thread.
class DocumentPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentPicker)
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)

public:
    DocumentPicker(QStringList documentTypes,
        std::function<void()> onCancel,
        std::function<void(const QList<Url>&)> onDocumentsPicked,
        QWidget* parent = nullptr);

    const QStringList& documentTypes() const { return m_documentTypes; }
    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool presented);

signals:
    void isPresentedChanged(bool presented);

private:
    void onPresentedChanged();

    QStringList m_documentTypes;
    std::function<void()> m_onCancel;
    std::function<void(const QList<Url>&)> m_onDocumentsPicked;
    bool m_isPresented = false;
};
