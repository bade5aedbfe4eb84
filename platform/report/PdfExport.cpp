#include "PdfExport.h"

#include "Report.h"
#include "ReportOutput.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString producer = QStringLiteral("Archivina");

// The document's XMP packet: the only place the PDF writer lets us name the author.
QByteArray xmpMetadata(const QString& title)
{
    return QStringLiteral(
               "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
               "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
               "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
               "   <xmp:CreatorTool>%2</xmp:CreatorTool>\n"
               "  </rdf:Description>\n"
               " </rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end=\"w\"?>")
        .arg(title.toHtmlEscaped(), producer)
        .toUtf8();
}

// Where the user keeps documents; the home folder where there is no such folder.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A name typed without ".pdf" gets it, also one with a dot of its own ("Inventar 31.12.2024").
QString pdfFileName(const QString& folder, const QString& typed)
{
    const QString path = QDir(folder).absoluteFilePath(typed);
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
}

Exception cannotWrite(const QString& fileName)
{
    return Exception(QStringLiteral("Die PDF-Datei %1 kann nicht geschrieben werden").arg(fileName));
}

class PdfOutput : public ReportOutput {
public:
    PdfOutput(const Report& report, const QString& title, const QString& fileName)
        : name_(report.name()), fileName_(fileName), file_(fileName), writer_(&file_)
    {
        writer_.setTitle(title);
        writer_.setCreator(producer);
        writer_.setDocumentXmpMetadata(xmpMetadata(title));
        report.setUpPage(writer_);
    }

    QString progressLabel() const override { return QStringLiteral("%1 wird als PDF gespeichert").arg(name_); }

    QPagedPaintDevice& begin(QPainter& painter) override
    {
        // Written beside the target and renamed over it when complete.
        if (!file_.open(QIODevice::WriteOnly))
            throw cannotWrite(fileName_);
        if (!painter.begin(&writer_))
            throw cannotWrite(fileName_);
        return writer_;
    }
    void finish(QPainter& painter) override
    {
        if (!painter.end() || !file_.commit())
            throw cannotWrite(fileName_);
    }
    void drop(QPainter& painter) override
    {
        if (painter.isActive())
            painter.end();
        file_.cancelWriting();
    }

private:
    QString name_;
    QString fileName_;
    QSaveFile file_;
    QPdfWriter writer_;
};

} // namespace

std::unique_ptr<ReportOutput> PdfExport::chooseFile(const Report& report)
{
    const std::optional<QString> title = windowFacade().pdfTitle(reportDialogParent(), report.name());
    if (!title)
        return nullptr;
    const QString folder = documentsFolder();
    const std::optional<QString> typed = windowFacade().saveFileName(
        reportDialogParent(), QStringLiteral("PDF speichern"), folder, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!typed)
        return nullptr;
    return std::make_unique<PdfOutput>(report, *title, pdfFileName(folder, *typed));
}
