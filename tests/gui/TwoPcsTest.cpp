#include "GuiTest.h"
#include "TwoPcs.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <array>

// Two PCs work on the same few media at once, as fast as their windows let them: each changes,
// deletes and adds media from the ribbon with the editor confirmed. Neither meets a deadlock, a
// lock wait or any failure but a medium the other deleted, and every medium ends as one whole
// confirmed change left it.
class TwoPcsTest : public GuiTest {
protected:
    std::unique_ptr<QProcess> startPc(int pc, int seconds)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARCHIVINA_SHARED_SCHEMA"), QString::fromStdString(schema));
        environment.insert(QStringLiteral("ARCHIVINA_PC"), QString::number(pc));
        environment.insert(QStringLiteral("ARCHIVINA_SECONDS"), QString::number(seconds));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(TWO_PCS_WRITER), {});
        return process;
    }
};

TEST_F(TwoPcsTest, TwoPcsOnTheSameMediaKeepEveryChangeWhole)
{
    const Lookups l = addLookups();
    for (int i = 1; i <= 3; ++i) {
        const Change first{0, i};
        const int32_t key = addMedium(first.titel().toStdString(), l);
        for (const QString& wort : first.stichworte())
            exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", '" + wort.toStdString() + "')");
    }
    constexpr int seconds = 12;
    std::array<std::unique_ptr<QProcess>, 2> pcs = {startPc(1, seconds), startPc(2, seconds)};
    for (int pc = 1; pc <= 2; ++pc) {
        QProcess& process = *pcs[static_cast<size_t>(pc - 1)];
        ASSERT_TRUE(process.waitForFinished((seconds + 30) * 1000)) << "PC " << pc << " did not end";
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // Enough commands that the two PCs met on the same media time and again.
        const QRegularExpressionMatch done =
            QRegularExpression(QStringLiteral("PC %1: (\\d+) commands").arg(pc)).match(output);
        ASSERT_TRUE(done.hasMatch()) << output.toStdString();
        EXPECT_GE(done.captured(1).toInt(), 50) << output.toStdString();
    }

    for (const SqlRow& medium : rows("SELECT medium_pk, titel, ausgeliehen FROM medium")) {
        const std::string key = str(medium[0]);
        const QRegularExpressionMatch change =
            QRegularExpression(QStringLiteral("^W(\\d+)-(\\d+)$")).match(QString::fromStdString(str(medium[1])));
        ASSERT_TRUE(change.hasMatch()) << str(medium[1]);
        const Change made{change.captured(1).toInt(), change.captured(2).toInt()};
        QStringList words;
        for (const SqlRow& word : rows("SELECT wort FROM stichwort WHERE medium_fk = " + key + " ORDER BY wort"))
            words << QString::fromStdString(str(word[0]));
        EXPECT_EQ(words, made.stichworte()) << "medium " << key;
        EXPECT_TRUE(!medium[2] || *medium[2] == str(medium[1])) << "medium " << key << " lent to " << str(medium[2]);
    }
}
