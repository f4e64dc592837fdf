// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>
#include <QWidget>

#include "foundation/identity/MyAppsId.h"
#include "interface/promotion/TavelinAppsViewDisplayPlace.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class TavelinAppCard;

// The panel of the maker's applications: a header (title, and a button that
// reveals the cards or a link to the maker's profile), a greeting with the
// maker's statement, and one card per application given, in order, as much
// of each as the place asks (TavelinAppsViewDisplayPlace).
//
// On pref the cards show at once only when now is later than the start of
// goodDate ("yyyy-MM-dd", local time; a text that is no such day counts as
// not yet); until then only the header shows, with its button. The other
// places show everything at once and never read goodDate. Once revealed the
// cards stay; a new panel asks again.
//
// An identifier without an entry (unset) gives no card; one given twice gets
// one card, at its first place. Return presses the panel's default button:
// the reveal button while it shows, else the first card's store button.
// Main thread.
class TavelinAppsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavelinAppsView)

public:
    static constexpr int panelSpacing = 20;
    static constexpr int panelPadding = 16;
    static constexpr int cardSpacing = 20;
    static constexpr int headerPaddingExpanded = 5;
    static constexpr int headerPaddingCollapsed = 35;
    static constexpr int titlePixelSize = 16;
    static constexpr double greetingLineSpacing = 10;
    static constexpr int principleIndent = 20;
    static constexpr int socialLinkSpacing = 2;
    // The maker's account on the social network, shown in the header link;
    // the page it opens is the setting ServiceAddressKeys::makerSocialProfilePage.
    static constexpr char makerAccount[] = "tavelin";

    // clickCallback, when given, runs with a card's identifier when its store
    // button is pressed, before the store page opens.
    TavelinAppsView(const QList<MyAppsId>& showApps,
        const QString& goodDate,
        TavelinAppsViewDisplayPlace place,
        std::function<void(MyAppsId)> clickCallback = nullptr,
        QWidget* parent = nullptr);
    ~TavelinAppsView() override;

    TavelinAppsViewDisplayPlace place() const { return m_place; }
    bool isExpandDetails() const { return m_isExpandDetails; }
    // The reveal button's action: shows the greeting and the cards.
    void expandDetails();
    QList<TavelinAppCard*> cards() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasHeader() const;
    QWidget* makeHeader();
    void makeDetails();
    void updateHeader();
    void runDefaultAction();
    void openSocialProfile();

    QList<MyAppsId> m_showApps;
    TavelinAppsViewDisplayPlace m_place;
    std::function<void(MyAppsId)> m_clickCallback;
    bool m_isExpandDetails = false;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_header = nullptr;
    QPushButton* m_revealButton = nullptr;
    QLabel* m_socialLink = nullptr;
    QWidget* m_cards = nullptr;
};
