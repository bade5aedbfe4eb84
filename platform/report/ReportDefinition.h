#pragma once

#include <QString>
#include <Qt>

#include <vector>

// A report layout as data: what the report designer stores, object by object. Lengths are
// millimetres; positions are measured from the top left corner of the band, or of the area
// inside the margins for objects placed on the page itself.

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
};

struct ReportObject {
    enum class Kind {
        Text,     // text with tags: [Date], [Page#], [TotalPages#], [Set."field"]
        Line,     // a black horizontal rule along the object's top edge
        BarCode,  // EAN-8 of the expression's value, its digits below the bars
    };
    QString name;
    Kind kind = Kind::Text;
    // The text of a text object; the expression of a bar code (<Set."field">).
    QString text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

struct ReportBand {
    enum class Kind {
        ReportTitle,  // once, at the top of the first page
        Header,       // once, above the first data row; not repeated on later pages
        MasterData,   // once for every row of the report's data set
        PageFooter,   // at the foot of every page
    };
    QString name;
    Kind kind = Kind::MasterData;
    double height = 0;
    std::vector<ReportObject> objects;
};

struct ReportPage {
    QString name;
    double paperWidth = 210;
    double paperHeight = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    // In print order.
    std::vector<ReportBand> bands;
    // Placed on the page itself, outside any band; drawn on every page.
    std::vector<ReportObject> objects;
};

struct ReportDefinition {
    // The user name of the data set the master data band and the fields read.
    QString dataSet;
    // True: the page is produced once for every row of the data set (a receipt per row).
    bool pagePerRow = false;
    ReportPage page;
};
