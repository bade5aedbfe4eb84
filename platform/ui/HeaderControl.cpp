#include "HeaderControl.h"

#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int maximumSectionWidth = 10000;
constexpr int headerHeight = 17;

} // namespace

HeaderControl::HeaderControl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), sections_(new QStandardItemModel(this))
{
    setModel(sections_);
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
    setMaximumSectionSize(maximumSectionWidth);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFixedHeight(headerHeight);
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int index) { emit sectionClickedCaption(index, sectionCaption(index)); });
    connect(this, &QHeaderView::sectionResized, this, [this](int index) {
        if (!settingWidth_)
            emit sectionResizedByUser(index);
    });
}

void HeaderControl::setSections(const QStringList& captions, const QList<int>& widths)
{
    const QScopedValueRollback programmatic(settingWidth_, true);
    sections_->clear();
    sections_->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < captions.size(); ++i)
        setSectionWidth(i, widths.value(i));
}

int HeaderControl::sectionCount() const
{
    return count();
}

QString HeaderControl::sectionCaption(int index) const
{
    return sections_->headerData(index, Qt::Horizontal).toString();
}

int HeaderControl::sectionWidth(int index) const
{
    return sectionSize(index);
}

void HeaderControl::setSectionWidth(int index, int width)
{
    const QScopedValueRollback programmatic(settingWidth_, true);
    resizeSection(index, std::clamp(width, 0, maximumSectionWidth));
}

// Qt offers no edge to drag past the end of the last section, so collapsed sections at the end
// could never be opened again. Just right of that end the user drags the last one open.
bool HeaderControl::onCollapsedEnd(int x) const
{
    const int last = count() - 1;
    if (last < 0 || sectionSize(last) > 0)
        return false;
    const int end = sectionViewportPosition(last);
    return x >= end && x <= end + style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
}

void HeaderControl::mousePressEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (event->button() == Qt::LeftButton && onCollapsedEnd(x)) {
        openingFrom_ = x;
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void HeaderControl::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (openingFrom_ >= 0) {
        resizeSection(count() - 1, std::clamp(x - openingFrom_, 0, maximumSectionWidth));
        return;
    }
    QHeaderView::mouseMoveEvent(event);
    if (event->buttons() == Qt::NoButton && onCollapsedEnd(x))
        setCursor(Qt::SplitHCursor);
}

void HeaderControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (openingFrom_ >= 0) {
        openingFrom_ = -1;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}
