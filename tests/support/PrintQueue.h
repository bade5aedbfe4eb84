#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A queue of the tests' private print server (the CTest fixture's cupsd, reached through
// CUPS_SERVER), made for one test and removed after it. Its device writes each job it prints, as
// the program sent it, into a folder of the test's own. The test acts on it as the print system's
// administrator would, with CUPS's own commands.
class PrintQueue {
public:
    // `kind` begins the queue's name; the rest makes it the test's own.
    explicit PrintQueue(const QString& kind);
    ~PrintQueue();
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    const QString& name() const { return name_; }

    // cupsreject: the queue takes no job, for this reason.
    void reject(const QString& reason);
    // cupsdisable: the queue takes jobs and holds them; cupsenable prints them.
    void stop();
    void start();

    // What the print system answers when a job is offered to the queue now: lp's words.
    QString refusal() const;

    struct Job {
        int id = 0;
        QString title;
        int copies = 0;
    };
    // The jobs the queue holds or is printing.
    std::vector<Job> waiting() const;
    // The jobs the device has written, complete, oldest first: their files.
    QStringList printed() const;
    // Waits until the device has written this many jobs; their files, or what there was.
    QStringList waitForPrinted(int count) const;

private:
    QTemporaryDir device_;
    QString name_;
};
