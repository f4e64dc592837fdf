// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QWidget>

// Plain text in lines: wrapped at word boundaries (anywhere inside a word too
// long for a line), line breaks of the text kept, extra space between lines,
// and an optional limit on the number of lines, the last line shown ending in
// an ellipsis when the text goes on. Lines start at the leading edge.
//
// The view takes the width it is given and is exactly as tall as the lines it
// shows at that width (height for width; its size hint follows its current
// width). Font and colour are the widget's own (font(), the palette's
// foregroundRole()), read when it paints, so a theme change shows at once.
// Main thread.
class TextView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextView)

public:
    explicit TextView(const QString& text = QString(), QWidget* parent = nullptr);
    ~TextView() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    // At most this many lines (at least 1); none shows every line.
    std::optional<int> lineLimit() const { return m_lineLimit; }
    void setLineLimit(std::optional<int> limit);
    // Extra space between two lines, in pixels.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    // The lines shown at a width, and whether the text goes on past them.
    int lineCount(int width) const;
    int lineCount() const { return lineCount(width()); }
    bool isTruncated(int width) const;
    bool isTruncated() const { return isTruncated(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Line {
        int start = 0;
        int length = 0;
        double top = 0;
        double height = 0;
    };
    struct Lines {
        std::vector<Line> shown;
        bool truncated = false;
        double height = 0;
    };

    Lines layOut(int width) const;
    // The text with its line breaks as the layout engine reads them.
    QString layoutText() const;
    int naturalWidth() const;

    QString m_text;
    std::optional<int> m_lineLimit;
    double m_lineSpacing = 0;
};
