#pragma once

#include <memory>

class Report;
class ReportOutput;

// Saves reports as PDF files, named with ".pdf" at their end whether typed or not. An existing
// file is replaced, and only once the new one is complete: until then the pages go to a
// temporary file beside it, which a cancelled or failed export removes. A file that cannot be
// written raises an Exception.
class PdfExport {
public:
    // The options dialog (the document title, preset to the report name), then the save
    // dialog, opened in the user's documents folder; nothing on Cancel in either, and nothing is
    // written yet.
    std::unique_ptr<ReportOutput> chooseFile(const Report& report);
};
