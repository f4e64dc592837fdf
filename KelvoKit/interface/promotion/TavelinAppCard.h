// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QWidget>

#include "interface/promotion/TavelinAppEntry.h"
#include "interface/promotion/TavelinAppsViewDisplayPlace.h"

class QPushButton;

// One application on the promotion panel: its icon beside its name with the
// store button, its subtitle, then its pictures and features as the entry's
// layout and the place ask. The card's background is black at 5 % opacity
// in the light theme and 20 % in the dark one ("color_scheme_light",
// repainted at once when it changes), its corners rounded. Only the store
// button and the pictures react to clicks. Main thread.
class TavelinAppCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavelinAppCard)

public:
    static constexpr int appIconWidth = 64;
    static constexpr int appTitleSpacing = 10;
    static constexpr int appCardPadding = 10;
    static constexpr double appCardRadius = 10;

    // clickCallback, when given, runs with the card's identifier when the
    // store button is pressed, before the store page opens.
    TavelinAppCard(const TavelinAppEntry& entry,
        TavelinAppsViewDisplayPlace place,
        std::function<void(MyAppsId)> clickCallback,
        QWidget* parent = nullptr);
    ~TavelinAppCard() override;

    MyAppsId appId() const { return m_entry.id; }
    QPushButton* storeButton() const { return m_storeButton; }
    // The background of this moment.
    static QColor backgroundColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeIcon();
    QLayout* makeNameRow();
    QWidget* makeLastRow();
    void onStoreButton();

    TavelinAppEntry m_entry;
    TavelinAppsViewDisplayPlace m_place;
    std::function<void(MyAppsId)> m_clickCallback;
    QPushButton* m_storeButton = nullptr;
};
