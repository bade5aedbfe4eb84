#pragma once

#include "ReportDefinition.h"

#include <QString>

#include <utility>
#include <vector>

class BarCodeObject;
class QPagedPaintDevice;
class QPainter;
class QWidget;
class ReportData;

// A report: its definition, the data sets it reads and the name that titles its print job and
// PDF. Preparing lays the pages out; printing and exporting then draw them, reading each row
// once, so a report of any length needs the memory of one page.
class Report {
public:
    Report(ReportDefinition definition, std::vector<ReportData*> dataSets, const BarCodeObject* barCodes = nullptr);

    const QString& name() const { return name_; }
    void setName(QString name) { name_ = std::move(name); }

    // Takes the date and computes the page breaks from the open data set's row count; reads no
    // row and draws nothing. Replaces what an earlier call prepared.
    void prepare();
    int pageCount() const { return pageCount_; }

    // The print dialog first; Cancel there prints nothing and reports nothing. Cancel in the
    // progress window stops drawing and asks the printer to drop the job, which not every
    // printer can. A printer that cannot be opened or a failed job raises an Exception.
    void print();

    // The paper and margins of the report on a device that is not yet painted on.
    void setUpPage(QPagedPaintDevice& device) const;
    // Draws the prepared pages on a painter active on `device`, with a progress window;
    // false when the user cancelled there.
    bool render(QPagedPaintDevice& device, QPainter& painter, const QString& progressLabel);

private:
    ReportData& rows() const;

    ReportDefinition definition_;
    std::vector<ReportData*> dataSets_;
    const BarCodeObject* barCodes_;
    QString name_;
    QString date_;
    int pageCount_ = 0;
};

// The window that report dialogs belong to: the active one, if any.
QWidget* reportDialogParent();
