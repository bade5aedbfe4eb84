#pragma once

class Report;

// Saves a prepared report as a PDF file: the options dialog (the document title, preset to
// the report name), then the save dialog, opened in the user's documents folder, then the file,
// named with ".pdf" at its end whether typed or not. Cancel at any of them writes nothing
// and reports nothing. An existing file is replaced, and only once the new one is complete; a
// file that cannot be written raises an Exception and leaves an existing one as it was.
class PdfExport {
public:
    void exportReport(Report& report);
};
