// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "AppKeys.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "interface/widgets/WindowExt.h"
#include "settings/Keys.h"

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(KelvoApp::appDisplayName());
    resize(contentWidth, contentHeight);
    setFloating(m_settings.get(Keys::appFloating));
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == Keys::appFloating.name)
            setFloating(m_settings.get(Keys::appFloating));
    });
    restoreFrame();
}

MainWindow::~MainWindow() = default;

bool MainWindow::isFloating() const { return WindowExt::isFloating(this); }

void MainWindow::setFloating(bool floating) { WindowExt::setFloating(this, floating); }

namespace
{

// What a saved geometry holds (QWidget::saveGeometry's layout): the frame,
// the size of the window inside it, and whether it was maximised or full
// screen. Nothing when the bytes are not a saved geometry.
struct SavedFrame {
    QRect frame;
    QSize size;
    bool maximizedOrFullScreen = false;
};

std::optional<SavedFrame> readSavedFrame(const QByteArray& bytes)
{
    constexpr quint32 magic = 0x1D9D0CB;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 storedMagic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    stream >> storedMagic >> major >> minor;
    if (storedMagic != magic || major < 1 || major > 3)
        return std::nullopt;
    QRect frame;
    QRect normal;
    qint32 screenNumber = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    stream >> frame >> normal >> screenNumber >> maximized >> fullScreen;
    qint32 screenWidth = 0;
    QRect geometry = normal;
    if (major > 1)
        stream >> screenWidth;
    if (major > 2)
        stream >> geometry;
    if (stream.status() != QDataStream::Ok || !frame.isValid() || !geometry.isValid())
        return std::nullopt;
    return SavedFrame { frame, geometry.size(), maximized != 0 || fullScreen != 0 };
}

// Whether some of the rectangle lies on a screen.
bool onAScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&frame](const QScreen* screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

} // namespace

void MainWindow::restoreFrame()
{
    // The frame goes back exactly where it was: its top-left corner placed
    // as the first start places it (the frame's corner, title bar included,
    // wherever the window manager draws it), the window inside at its size.
    // A maximised or full-screen window comes back so.
    const std::optional<QString> saved = m_settings.get(AppKeys::mainWindowFrame);
    const QByteArray bytes = saved ? QByteArray::fromBase64(saved->toLatin1()) : QByteArray();
    const std::optional<SavedFrame> frame = readSavedFrame(bytes);
    if (frame && frame->maximizedOrFullScreen && restoreGeometry(bytes)) {
        // Restored by the toolkit, with its own place under the maximised window.
    } else if (frame && !frame->maximizedOrFullScreen && onAScreen(frame->frame)) {
        resize(frame->size);
        move(frame->frame.topLeft());
    } else {
        WindowExt::moveToCenter(this);
    }
    // Moves and resizes from here on are the user's.
    QTimer::singleShot(0, this, [this] { m_placed = true; });
}

void MainWindow::saveFrame()
{
    // Only the frame of a window on the screen: a closed window's place is
    // the one it was closed at.
    if (!m_placed || !isVisible())
        return;
    m_settings.set(AppKeys::mainWindowFrame, std::optional<QString>(QString::fromLatin1(saveGeometry().toBase64())));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}
