#include "PdfExport.h"

#include "Report.h"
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

} // namespace

void PdfExport::exportReport(Report& report)
{
    const std::optional<QString> title = windowFacade().pdfTitle(reportDialogParent(), report.name());
    if (!title)
        return;
    const QString folder = documentsFolder();
    const std::optional<QString> typed = windowFacade().saveFileName(
        reportDialogParent(), QStringLiteral("PDF speichern"), folder, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!typed)
        return;
    const QString fileName = pdfFileName(folder, *typed);
    // Written beside the target and renamed over it when complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(fileName);
    {
        QPdfWriter writer(&file);
        writer.setTitle(*title);
        writer.setCreator(producer);
        writer.setDocumentXmpMetadata(xmpMetadata(*title));
        report.setUpPage(writer);
        QPainter painter;
        if (!painter.begin(&writer))
            throw cannotWrite(fileName);
        if (!report.render(writer, painter, QStringLiteral("%1 wird als PDF gespeichert").arg(report.name()))) {
            painter.end();
            file.cancelWriting();
            return;
        }
        if (!painter.end())
            throw cannotWrite(fileName);
    }
    if (!file.commit())
        throw cannotWrite(fileName);
}
