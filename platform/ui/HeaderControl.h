#pragma once

#include <QHeaderView>
#include <QList>
#include <QStringList>

class QStandardItemModel;

// A standalone horizontal header above a grid: clickable sections that the user can resize
// (0 to 10000 pixels, following the pointer) but not move, 17 pixels high. A section of width
// 0 stays draggable: the edge to its right (or the end of the header, for the last one) opens it.
class HeaderControl : public QHeaderView {
    Q_OBJECT
public:
    explicit HeaderControl(QWidget* parent = nullptr);

    // One section per caption, with the width of the same index (clamped like setSectionWidth).
    void setSections(const QStringList& captions, const QList<int>& widths);
    int sectionCount() const;
    QString sectionCaption(int index) const;
    int sectionWidth(int index) const;
    // Clamped to 0..10000; raises no sectionResizedByUser.
    void setSectionWidth(int index, int width);

signals:
    void sectionClickedCaption(int index, const QString& caption);
    // While the user drags a section's edge, at every step.
    void sectionResizedByUser(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool onCollapsedEnd(int x) const;

    QStandardItemModel* sections_;
    bool settingWidth_ = false;  // true while the program, not the user, sets widths
    int openingFrom_ = -1;       // where a drag that opens the collapsed last section began
};
