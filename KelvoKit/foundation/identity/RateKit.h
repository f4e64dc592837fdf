// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWindow;

// Asks a user who has started the program often enough for a review, and
// opens the review page of the channel the program came through. Main thread.
class RateKit final
{
public:
    RateKit() = delete;

    // Shows the review prompt as a sheet on window and returns true when the
    // start counter is one of the listed counts (7, 17, 27, 37, 77; long-term
    // 10, 30, 50, 70 and 0, the last only before any registered launch),
    // the user has not reviewed yet and there is a window; false otherwise.
    // Accepting sets "kelvo_rated" and opens the review page. appTitle is not
    // shown: the prompt's texts are the library's.
    static bool askRateIfDeepUser(QWindow* window, const QString& appTitle, bool isLongTerm);
    // The web shop's product page in the direct-sale build; otherwise the
    // store's review page of the registered application (the "please
    // register" alert when there is none). The store page base is a setting;
    // while it is empty nothing is opened.
    static void openReview();
};
