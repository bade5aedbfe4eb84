#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

class QPrinter;

// A job for the print system (CUPS) with what the user chose in the print dialog. Qt's own CUPS
// engine hands its file over without asking whether the job was taken; this one asks.
class PrintJob {
public:
    // Reads the chosen printer, the job's title and the dialog's choices (copies, collating,
    // two-sided printing, paper, and the options the dialog keeps for CUPS). Read them before the
    // printer is turned into a file: that forgets them.
    explicit PrintJob(const QPrinter& printer);

    // Hands a finished PDF file to the print system. A job it does not take (the queue rejects
    // jobs, the printer is gone, the print system cannot be reached) raises an Exception that
    // names the printer and the print system's reason. A stopped queue takes the job and holds it.
    void submit(const QString& pdfFile) const;

private:
    QString printer_;
    QString title_;
    std::vector<std::pair<QByteArray, QByteArray>> options_;
};
