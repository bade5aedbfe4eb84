#include "XTools.h"

#include "Waiting.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// What xwd gives for the window it is asked for: the picture in its dump format (a big-endian
// header, the colours, then the pixels in the byte order the header names).
QImage captured(const QStringList& window)
{
    QProcess tool;
    tool.start(QStringLiteral("xwd"), QStringList{QStringLiteral("-silent")} + window);
    if (!tool.waitForFinished(patience))
        return {};
    const QByteArray dump = tool.readAllStandardOutput();
    if (dump.size() < 100)
        return {};
    auto field = [&dump](int index) { return qFromBigEndian<quint32>(dump.constData() + 4 * index); };
    const int width = int(field(4));
    const int height = int(field(5));
    const bool lowByteFirst = field(7) == 0;
    const int bytesPerLine = int(field(12));
    const quint32 masks[3] = {field(14), field(15), field(16)};
    const qsizetype pixels = qsizetype(field(0)) + 12 * qsizetype(field(19));
    const int bytesPerPixel = width > 0 ? bytesPerLine / width : 0;
    if (bytesPerPixel < 3 || dump.size() < pixels + qsizetype(bytesPerLine) * height)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto* at = reinterpret_cast<const uchar*>(dump.constData() + pixels + qsizetype(y) * bytesPerLine
                                                            + qsizetype(x) * bytesPerPixel);
            quint32 value = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                value |= quint32(at[lowByteFirst ? b : bytesPerPixel - 1 - b]) << (8 * b);
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = int((value & masks[c]) >> qCountTrailingZeroBits(masks[c]));
            line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return image;
}

} // namespace

void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(tool.waitForFinished(patience)) << arguments.join(' ').toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

QImage capturedByXwd(WId window)
{
    return captured({QStringLiteral("-id"), QString::number(window)});
}

QImage capturedScreen()
{
    return captured({QStringLiteral("-root")});
}
