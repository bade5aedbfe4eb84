#pragma once

#include "ReportDefinition.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class BarCodeObject;
class Progress;
class QPagedPaintDevice;
class QPainter;
class QWidget;
class ReportData;
class ReportOutput;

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

    // Up to this many pages go out without a progress window, unless the server takes long.
    static constexpr int fewPages = 5;

    // The print dialog, the report's paper preset; nothing on Cancel. A printer that cannot be
    // opened or a failed job raises an Exception when the pages go out.
    std::unique_ptr<ReportOutput> choosePrinter() const;
    // Sends the report to an output whose dialogs the user has answered. `readData` opens the
    // data sets and prepares the report: it runs here, after the dialogs, so that no statement
    // waits on the user. A progress window (pages done of all) appears at once for more than a
    // few pages, and otherwise once the work takes longer than a moment; Cancel there, while the
    // server works or between pages, drops the output (a printer may have begun printing).
    void produce(ReportOutput& output, const std::function<void()>& readData = {});
    // The print dialog, then the prepared report on the printer.
    void print();

    // The paper and margins of the report on a device that is not yet painted on.
    void setUpPage(QPagedPaintDevice& device) const;

private:
    ReportData& rows() const;
    // Draws pages `first` to `last` of the prepared report; false when the user cancelled.
    bool render(QPagedPaintDevice& device, QPainter& painter, Progress& progress, int first, int last);

    ReportDefinition definition_;
    std::vector<ReportData*> dataSets_;
    const BarCodeObject* barCodes_;
    QString name_;
    QString date_;
    int pageCount_ = 0;
};

// The window that report dialogs belong to: the active one, if any.
QWidget* reportDialogParent();
