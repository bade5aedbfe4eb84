#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;

// Where a report's pages go once the user has answered its dialogs: a printer or a PDF file.
// Making one reads and draws nothing.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;

    // What the progress window says while the pages go out.
    virtual QString progressLabel() const = 0;
    // The first and last page the user asked for; 0 for no limit.
    virtual int firstPage() const { return 0; }
    virtual int lastPage() const { return 0; }
    // Starts the painter on the output's paper; an output that cannot be opened raises an Exception.
    virtual QPagedPaintDevice& begin(QPainter& painter) = 0;
    // Every page is drawn: completes the output. One that failed raises an Exception.
    virtual void finish(QPainter& painter) = 0;
    // The user cancelled: nothing of it is kept, and an earlier file stays as it was.
    virtual void drop(QPainter& painter) = 0;
};
