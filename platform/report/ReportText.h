#pragma once

#include <QString>

#include <vector>

class ReportData;

// What a report text needs besides the rows: the date the report was prepared and where the
// page stands.
struct PageContext {
    QString date;  // dd.MM.yyyy
    int page = 1;
    int totalPages = 1;
};

// A report text split once into literal parts and tags, so that each row only looks its
// fields up by index. Tags stand in square brackets: [Date], [Page#], [TotalPages#] and
// [Set."field"], the field's data set named by its user name; a tag may also be written
// <Set."field"> inside the brackets. A tag the report cannot resolve raises an Exception.
class ReportText {
public:
    ReportText(const QString& text, const std::vector<ReportData*>& dataSets);
    // A bar code's expression: the whole text is one tag, such as <Set."field">.
    static ReportText expression(const QString& expression, const std::vector<ReportData*>& dataSets);

    QString resolve(const PageContext& context) const;

private:
    struct Part {
        enum class Kind { Literal, Date, Page, TotalPages, Field } kind = Kind::Literal;
        QString literal{};
        const ReportData* data = nullptr;
        int field = -1;
    };
    static Part tag(QString inner, const std::vector<ReportData*>& dataSets);

    std::vector<Part> parts_;
};
